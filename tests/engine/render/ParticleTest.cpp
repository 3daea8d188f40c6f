// Particle systems, headless and repeatable under the engine's seeded random numbers: what they
// emit, how long particles live and where they go, and how play, stop, pause and the children
// work together.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/render/MeshPrimitives.h"
#include "tests/engine/render/ParticleScene.h"
#include "tests/support/CaseNames.h"

namespace {

using Engine::ParticleSystem;
using Engine::Vector3;
using Halvorn::Testing::ParticleSceneTest;

class Particles : public ParticleSceneTest {
 protected:
  // The list is made as long as the live count, filled by the system, then cut to the number it
  // says it wrote.
  std::vector<Engine::Particle> Read(const ParticleSystem& system) {
    std::vector<Engine::Particle> out(static_cast<std::size_t>(system.ParticleCount()));
    out.resize(static_cast<std::size_t>(system.GetParticles(out)));
    return out;
  }
};

TEST_F(Particles, ABurstOfFiftyShowsFiftyAlive) {
  ParticleSystem& system = Quiet("burst");
  // Given off once: the particles live 100 seconds, so a burst repeated in each of the three
  // frames would show 150.
  system.Emission().bursts.push_back({0, 50, 1, 0.01f});
  scene.Run(3);
  EXPECT_EQ(system.ParticleCount(), 50);
  EXPECT_TRUE(system.IsPlaying());
}

TEST_F(Particles, EmitCreatesAtMostTheFreeRoomAndNothingForNoCount) {
  ParticleSystem& system = Quiet("coins");
  system.Main().maxParticles = 300;
  system.Emit(0);
  // A negative count is taken like zero and must not remove or wrap anything.
  system.Emit(-5);
  EXPECT_EQ(system.ParticleCount(), 0);
  // Far more than fits: the count is cut to the 300 free places, and once they are full a further
  // Emit adds none.
  system.Emit(10'000'000);
  EXPECT_EQ(system.ParticleCount(), 300);
  system.Emit(1);
  EXPECT_EQ(system.ParticleCount(), 300);
}

TEST_F(Particles, EmitTakesTheStartSizeOrColourItIsGiven) {
  ParticleSystem& system = Quiet("hit");
  Engine::EmitParams params;
  params.startSize = 2.5f;
  params.startColor = Engine::Color{1, 0, 0, 1};
  system.Emit(params, 1);
  // Emitted without parameters, to show that the size and colour given above hold for that one
  // call and do not stick to the system.
  system.Emit(1);
  const auto particles = Read(system);
  ASSERT_EQ(particles.size(), 2u);
  EXPECT_EQ(particles[0].startSize, 2.5f);
  EXPECT_EQ(particles[0].startColor, (Engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(particles[1].startSize, 1);
}

TEST_F(Particles, ARateOfTenASecondEmitsTwentyInTwoSeconds) {
  ParticleSystem& system = Quiet("steady");
  system.Emission().rateOverTime = 10;
  scene.Run(32);  // two seconds
  // Two seconds at ten a second give 20, and none dies within its 100 seconds; one either way
  // allows for where a frame boundary falls.
  EXPECT_NEAR(system.ParticleCount(), 20, 1);
}

TEST_F(Particles, TheQualityLevelsBudgetScalesEmissionAndRoom) {
  // The fixture resets the level before and after each test, so this does not reach the others.
  Engine::QualitySettings::Set(0, true);  // LOW: half the budget
  ParticleSystem& system = Quiet("steady");
  system.Main().maxParticles = 100;
  system.Emission().rateOverTime = 10;
  scene.Run(32);
  // Half of the 20 that the same rate gives at the full budget.
  EXPECT_NEAR(system.ParticleCount(), 10, 1);
  system.Emit(1000);
  // The room is halved as well: 50 of the 100 set as the maximum.
  EXPECT_EQ(system.ParticleCount(), 50);
}

TEST_F(Particles, RateOverDistanceEmitsByTheWayMovedNotByTime) {
  ParticleSystem& system = Quiet("wake");
  system.Emission().rateOverDistance = 2;  // a particle every half metre
  scene.Run(16);
  EXPECT_EQ(system.ParticleCount(), 0) << "standing still";
  // Starts at 1 so that the first frame already moves half a metre; ten steps make five metres, at
  // two particles a metre.
  for (int i = 1; i <= 10; ++i) {
    system.GetTransform().SetPosition({static_cast<float>(i) * 0.5f, 0, 0});
    scene.Run();
  }
  EXPECT_NEAR(system.ParticleCount(), 10, 1) << "five metres moved";
  scene.Run(16);
  // Standing still again adds nothing, though another second has gone by.
  EXPECT_NEAR(system.ParticleCount(), 10, 1);
}

TEST_F(Particles, AMeshShapeEmitsOnTheMeshsTriangles) {
  ParticleSystem& system = Quiet("debris");
  auto triangle = std::make_shared<Engine::Mesh>("triangle");
  triangle->SetVertices({{0, 0, 1}, {0, 2, 1}, {2, 0, 1}});
  triangle->SetTriangles({0, 1, 2});
  // Quiet() turns the shape off, so it has to be switched on before the mesh counts.
  system.Shape().enabled = true;
  system.Shape().shapeType = Engine::ParticleSystemShapeType::Mesh;
  system.Shape().SetMesh(triangle);
  // No frame is run before the particles are read, so their positions are those they were born
  // with.
  system.Emit(200);
  for (const Engine::Particle& p : Read(system)) {
    EXPECT_FLOAT_EQ(p.position.z, 1);
    EXPECT_GE(p.position.x, 0);
    EXPECT_GE(p.position.y, 0);
    // The slanted edge runs from (0,2) to (2,0), where x + y is 2; the small excess allows for
    // rounding.
    EXPECT_LE(p.position.x + p.position.y, 2.0001f);
  }
}

TEST_F(Particles, WorldSpaceParticlesStayWhenTheEmitterMovesLocalOnesFollow) {
  ParticleSystem& world = Quiet("world");
  world.Main().simulationSpace = Engine::ParticleSystemSimulationSpace::World;
  ParticleSystem& local = Quiet("local");
  world.Emit(1);
  local.Emit(1);
  // One frame with both systems at the origin, to have a starting point before they move.
  scene.Run();
  const auto* worldRenderer = world.GetComponent<Engine::ParticleSystemRenderer>();
  const auto* localRenderer = local.GetComponent<Engine::ParticleSystemRenderer>();
  ASSERT_NE(worldRenderer, nullptr);
  EXPECT_NEAR(worldRenderer->Bounds().center.x, 0, 1e-4f);
  world.GetTransform().SetPosition({3, 0, 0});
  local.GetTransform().SetPosition({3, 0, 0});
  scene.Run();
  // The renderer's bounds show the difference: the world system's particle stays at 0 while the
  // local one is carried to 3.
  EXPECT_NEAR(worldRenderer->Bounds().center.x, 0, 1e-4f);
  EXPECT_NEAR(localRenderer->Bounds().center.x, 3, 1e-4f);
}

TEST_F(Particles, AStoppedSystemsParticlesFinishTheirLivesThenPlayRestarts) {
  ParticleSystem& system = Quiet("puff");
  system.Main().startLifetime = 1;
  // One particle a frame at sixteen frames a second, so about eight are alive after the first run.
  system.Emission().rateOverTime = 16;
  scene.Run(8);
  const int alive = system.ParticleCount();
  EXPECT_GT(alive, 0);
  // A plain stop ends the emission but leaves the living particles.
  system.Stop();
  EXPECT_FALSE(system.IsEmitting());
  scene.Run();
  EXPECT_GT(system.ParticleCount(), 0) << "they live on";
  EXPECT_LE(system.ParticleCount(), alive);
  // With the frame before, 21 frames or about 1.3 seconds since the stop, longer than the
  // one-second life of the youngest.
  scene.Run(20);
  EXPECT_EQ(system.ParticleCount(), 0);
  // It counts as playing no longer once the last particle has gone.
  EXPECT_FALSE(system.IsPlaying());
  system.Play();
  EXPECT_TRUE(system.IsPlaying());
  // Playing after a full stop begins at time zero and does not resume where it left off.
  EXPECT_EQ(system.Time(), 0);
  scene.Run(8);
  EXPECT_GT(system.ParticleCount(), 0);

  // Unlike the plain stop above, this takes the particles away at once, with no frame needed.
  system.Stop(true, Engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(system.ParticleCount(), 0);
}

TEST_F(Particles, AFinishedSystemWithoutLoopingStopsPlayingWhenItsLastParticleDies) {
  ParticleSystem& system = Quiet("once");
  system.Main().loop = false;
  system.Main().duration = 0.5f;
  system.Main().startLifetime = 1;
  system.Emission().bursts.push_back({0, 5, 1, 0.01f});
  scene.Run(10);  // past the half second of its duration
  // At 10/16 of a second emission has ended with the duration, but the burst has a full second to
  // live, so the system still plays.
  EXPECT_EQ(system.ParticleCount(), 5);
  EXPECT_TRUE(system.IsPlaying());
  EXPECT_FALSE(system.IsEmitting());
  // 22 frames in all, about 1.4 seconds, which is past the particles' life.
  scene.Run(12);
  EXPECT_EQ(system.ParticleCount(), 0);
  EXPECT_FALSE(system.IsPlaying());
}

TEST_F(Particles, APausedSystemHoldsItsParticlesUntilPlayedAgain) {
  ParticleSystem& system = Quiet("frozen");
  system.Main().startLifetime = 1;
  system.Emit(3);
  system.Pause();
  // Two seconds, twice the particles' life: they would be gone if their age went on counting
  // during the pause.
  scene.Run(32);
  EXPECT_EQ(system.ParticleCount(), 3);
  EXPECT_TRUE(system.IsPaused());
  // Takes up again from the pause with the same three particles, which now age and die.
  system.Play();
  scene.Run(32);
  EXPECT_EQ(system.ParticleCount(), 0);
}

TEST_F(Particles, ChildrenFollowPlayStopAndClearUnlessToldNot) {
  ParticleSystem& parent = Quiet("parent");
  ParticleSystem& child = Quiet("child");
  // The link between the transforms is what makes one system the other's child; neither is told
  // about the other directly.
  child.GetTransform().SetParent(&parent.GetTransform());
  // Particles for the Clear at the end to remove: no frame is run and they live long, so nothing
  // else here ends them by age.
  child.Emit(4);
  parent.Stop();
  EXPECT_FALSE(child.IsPlaying());
  parent.Play();
  EXPECT_TRUE(child.IsPlaying());
  // False leaves the children out, so the parent's stop does not reach the child, which plays on.
  parent.Stop(false);
  EXPECT_TRUE(child.IsPlaying());
  parent.Clear();
  EXPECT_EQ(child.ParticleCount(), 0);
}

TEST_F(Particles, GravityAndVelocityOverLifeMoveTheParticles) {
  ParticleSystem& system = Quiet("falling");
  system.Main().gravityModifier = 1;
  // Adds 2 m/s along X on top of the particle's own velocity, which is zero at the start, so a
  // second carries it 2 m.
  system.VelocityOverLifetime().enabled = true;
  system.VelocityOverLifetime().x = 2;
  system.Emit(1);
  scene.Run(16);
  const auto particles = Read(system);
  ASSERT_EQ(particles.size(), 1u);
  // One second of full gravity.
  EXPECT_NEAR(particles[0].velocity.y, -9.81f, 1e-3f);
  EXPECT_NEAR(particles[0].position.x, 2, 1e-3f);
  // The exact fall is about 4.9 m; the looser bound leaves room for the error of stepping by
  // sixteenths.
  EXPECT_LT(particles[0].position.y, -4);
}

TEST_F(Particles, LiveParticlesAreReadAndWrittenBack) {
  ParticleSystem& system = Quiet("flock");
  system.Emit(3);
  auto particles = Read(system);
  particles[0].position = {5, 5, 5};
  // Written back with no life left, the particle is dropped, so two of the three remain and the
  // moved one is still first.
  particles[1].remainingLifetime = 0;  // gone
  system.SetParticles(particles);
  const auto after = Read(system);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].position, Vector3(5, 5, 5));
}

// The camera stands at z = -10 and looks along +Z, so it sees neither system. After two seconds
// the hidden one still has its one-second particles, as its time stood still, while the other has
// run on and lost them.
TEST_F(Particles, PausesOffScreenUnlessSetToAlwaysSimulate) {
  ParticleSystem& hidden = Quiet("hidden", {0, 0, -50});  // behind the camera
  ParticleSystem& busy = Quiet("busy", {0, 0, -50});
  busy.Main().cullingMode = Engine::ParticleSystemCullingMode::AlwaysSimulate;
  hidden.Main().startLifetime = busy.Main().startLifetime = 1;
  hidden.Emit(2);
  busy.Emit(2);
  scene.Run(32);
  EXPECT_EQ(hidden.ParticleCount(), 2);
  EXPECT_EQ(busy.ParticleCount(), 0);
}

TEST_F(Particles, TheSameSeedGivesTheSameParticles) {
  // Seeds the engine's random numbers, makes a new system and returns its particles' X positions
  // after ten frames, so that two calls can be compared exactly.
  auto run = [this] {
    Engine::Random::InitState(42);
    ParticleSystem& system = Quiet("spray");
    system.Main().startSpeed = Engine::MinMaxCurve::Between(1, 4);
    system.Shape().enabled = true;
    system.Shape().shapeType = Engine::ParticleSystemShapeType::Sphere;
    system.Emission().rateOverTime = 30;
    scene.Run(10);
    std::vector<float> xs;
    for (const Engine::Particle& p : Read(system)) xs.push_back(p.position.x);
    // Both runs share one scene; left active, this system would go on emitting during the second
    // run and could take random numbers meant for the new one.
    system.GetGameObject().SetActive(false);
    return xs;
  };
  const auto first = run();
  EXPECT_FALSE(first.empty());
  // Exact equality, with no tolerance: the same seed must repeat each position to the last bit.
  EXPECT_EQ(run(), first);
}

// One bad setting: the function that spoils a good system, and the field the problem must name.
struct RefusedSystem {
  std::string name;
  void (*spoil)(ParticleSystem&);
  std::string field;
};
std::string CaseName(const RefusedSystem& c) { return c.name; }
void PrintTo(const RefusedSystem& c, std::ostream* os) { *os << c.name; }

class RefusedParticleSystem : public Particles, public testing::WithParamInterface<RefusedSystem> {};

TEST_P(RefusedParticleSystem, NamesTheField) {
  ParticleSystem& system = Quiet("bad");
  std::string problem;
  // The system is valid before it is spoiled, so the refusal below comes from that one change.
  EXPECT_TRUE(system.Validate(problem)) << problem;
  GetParam().spoil(system);
  EXPECT_FALSE(system.Validate(problem));
  EXPECT_NE(problem.find("field '" + GetParam().field + "'"), std::string::npos) << problem;
}

// NaN has a row of its own because it compares false with everything, so a test for values below
// zero would let it through. In the last row one end of the range is good, and the negative one is
// enough to refuse it.
INSTANTIATE_TEST_SUITE_P(
    Particles, RefusedParticleSystem,
    testing::Values(
        RefusedSystem{"MeshShapeWithoutTriangles",
                      [](ParticleSystem& s) {
                        // Quiet() leaves the shape disabled, yet a mesh without triangles is still
                        // refused.
                        s.Shape().shapeType = Engine::ParticleSystemShapeType::Mesh;
                        s.Shape().SetMesh(std::make_shared<Engine::Mesh>("empty"));
                      },
                      "shape"},
        RefusedSystem{"NegativeRate", [](ParticleSystem& s) { s.Emission().rateOverTime = -1; }, "rateOverTime"},
        RefusedSystem{
            "RateNotFinite",
            [](ParticleSystem& s) { s.Emission().rateOverDistance = std::numeric_limits<float>::quiet_NaN(); },
            "rateOverDistance"},
        RefusedSystem{"NegativeTwoValueRate",
                      [](ParticleSystem& s) { s.Emission().rateOverTime = Engine::MinMaxCurve::Between(-2, 3); },
                      "rateOverTime"}),
    Halvorn::Testing::NameOfCase{});

}  // namespace
