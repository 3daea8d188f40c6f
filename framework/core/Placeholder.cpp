// The framework core library; its sources live beside this file.
namespace Halvorn {}
