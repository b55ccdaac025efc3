#include "PhysicsTestContext.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace physics_test {

ENGINE_REFLECT(ContactRecorder);

namespace {

using ContactTests = PhysicsTestContext;
using engine::physics::Rigidbody;

TEST_F(ContactTests, ABoxDroppedOnTheFloorRestsAndRaisesExactlyOneEnterOnEachSide) {
    ASSERT_TRUE(LoadFixture("drop_box.json"));
    scene::Object& box = *Scenes().FindObject("Box");

    Step(300);

    // One enter each, from the same step: the landing. Resting afterwards raises nothing more.
    const std::vector<Contact> onBox = ContactsOf("Box");
    const std::vector<Contact> onFloor = ContactsOf("Floor");
    ASSERT_EQ(onBox.size(), 1u);
    ASSERT_EQ(onFloor.size(), 1u);
    EXPECT_EQ(onBox[0].Step, onFloor[0].Step);
    EXPECT_GT(onBox[0].Step, 30) << "a 2.5 m fall takes about 0.7 s";
    EXPECT_LT(onBox[0].Step, 45);
    EXPECT_EQ(onBox[0].Other, "Floor");
    EXPECT_EQ(onFloor[0].Other, "Box");
    EXPECT_TRUE(ContactsOf("Box", true).empty());

    // The points lie on the floor's top under the box, normals face the receiver.
    const scene::Collision& landing = onBox[0].Info;
    ASSERT_FALSE(landing.Contacts.empty());
    for (const scene::ContactPoint& contact : landing.Contacts) {
        EXPECT_NEAR(contact.Point.y, 0.0f, 0.15f);
        EXPECT_LE(std::abs(contact.Point.x), 0.51f);
        EXPECT_NEAR(contact.Normal.y, 1.0f, 1e-3f);
    }
    EXPECT_NEAR(onFloor[0].Info.Contacts[0].Normal.y, -1.0f, 1e-3f);

    // Velocities from before the step: the floor sees the box coming down at about sqrt(2 g h).
    EXPECT_NEAR(onFloor[0].Info.RelativeVelocity.y, -7.0f, 0.3f);
    EXPECT_NEAR(landing.RelativeVelocity.y, 7.0f, 0.3f);
    EXPECT_EQ(landing.Rigidbody.Get(), nullptr) << "the floor has no body";
    EXPECT_EQ(onFloor[0].Info.Rigidbody.Get(), box.GetComponent<Rigidbody>());

    // At rest on the floor, asleep, and the transform says so.
    EXPECT_NEAR(box.GetTransform().GetPosition().y, 0.5f, 0.01f);
    EXPECT_TRUE(Body(box).IsSleeping());
}

TEST_F(ContactTests, ABallFallsThroughATriggerWithOneTriggerEnterAndNoCollision) {
    ASSERT_TRUE(LoadFixture("trigger_zone.json"));

    Step(100);

    EXPECT_EQ(ContactsOf("Zone", true).size(), 1u);
    ASSERT_EQ(ContactsOf("Ball", true).size(), 1u);
    EXPECT_EQ(ContactsOf("Ball", true)[0].Other, "Zone");
    EXPECT_TRUE(ContactsOf("Ball").empty());
    EXPECT_TRUE(ContactsOf("Zone").empty());
    EXPECT_LT(Position(Find("Ball")).y, 0.0f) << "no contact response: it went through";
}

TEST_F(ContactTests, ATriggerOnABodyReportsWhileItsSolidColliderStillCollides) {
    Floor().AddComponent<ContactRecorder>();
    // A body with a solid box and, on a child, a large trigger sphere around it.
    scene::Object& body = Box("Body", glm::vec3(0.0f, 3.0f, 0.0f), glm::vec3(1.0f));
    body.AddComponent<ContactRecorder>();
    scene::Object& sensor = Scenes().CreateObject("Sensor", &body);
    auto& sphere = sensor.AddComponent<engine::physics::SphereCollider>();
    sphere.Radius = 1.5f;
    sphere.SetIsTrigger(true);
    // A static pillar the sensor reaches but the box does not.
    Box("Pillar", glm::vec3(1.9f, 0.5f, 0.0f), glm::vec3(1.0f), 0.0f);

    Step(150);

    EXPECT_EQ(sphere.AttachedRigidbody(), &Body(body));
    EXPECT_NEAR(Position(body).y, 0.5f, 0.01f) << "the solid box rests on the floor";
    // The body's object hears both: its trigger reaching floor and pillar, its box landing.
    std::vector<std::string> triggered;
    for (const Contact& contact : ContactsOf("Body", true)) {
        triggered.push_back(contact.Other);
    }
    std::sort(triggered.begin(), triggered.end());
    EXPECT_EQ(triggered, (std::vector<std::string>{"Floor", "Pillar"}));
    ASSERT_EQ(ContactsOf("Body").size(), 1u);
    EXPECT_EQ(ContactsOf("Body")[0].Other, "Floor");
}

/// Destroys whatever it touches, to show delivery copes with handlers that change the world.
class Destroyer : public engine::scene::Component {
public:
    void OnCollisionEnter(const scene::Collision& collision) override {
        if (collision.GameObject) {
            GetObject().GetManager().Destroy(*collision.GameObject);
        }
    }
};

TEST_F(ContactTests, ContactsOfOneStepArriveInIdOrderAndSurviveHandlersThatDestroy) {
    Floor();
    // Three boxes land in the same step; the first one made destroys what it touches (the floor).
    scene::Object& first = Box("A", glm::vec3(-2.0f, 1.0f, 0.0f), glm::vec3(1.0f));
    Box("B", glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f)).AddComponent<ContactRecorder>();
    Box("C", glm::vec3(2.0f, 1.0f, 0.0f), glm::vec3(1.0f)).AddComponent<ContactRecorder>();
    first.AddComponent<ContactRecorder>();
    first.AddComponent<Destroyer>();

    Step(40);

    // A's handler ran first (its pair has the lowest ids) and took the floor away: B and C,
    // delivered after it in the same step, are not told of a floor that is gone.
    ASSERT_EQ(ContactsOf("A").size(), 1u);
    EXPECT_TRUE(ContactsOf("B").empty());
    EXPECT_TRUE(ContactsOf("C").empty());
    EXPECT_EQ(Scenes().FindObject("Floor"), nullptr);
    Step(20);
    EXPECT_LT(Position(Find("B")).y, 0.0f) << "without the floor they fall";
}

TEST_F(ContactTests, ABodyThatStaysRestingThroughLayerHopsRaisesNoFurtherEnter) {
    Floor();
    scene::Object& box = Box("Box", glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(1.0f));
    box.AddComponent<ContactRecorder>();
    Step(20);
    ASSERT_EQ(ContactsOf("Box").size(), 1u);

    // Both layers collide with the floor's: the pair is found again at once, no new enter.
    for (int hop = 0; hop < 10; ++hop) {
        box.SetLayer(hop % 2 == 0 ? 3 : 4);
        Step(2);
    }
    EXPECT_EQ(ContactsOf("Box").size(), 1u);
    EXPECT_NEAR(Position(box).y, 0.5f, 0.005f);
}

TEST_F(ContactTests, ABodyThatLeavesASleepingWorldAndComesBackRaisesANewEnter) {
    Floor();
    scene::Object& box = Box("Box", glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(1.0f));
    box.AddComponent<ContactRecorder>();
    Step(200);
    ASSERT_TRUE(Body(box).IsSleeping()) << "everything asleep: the scan rests too";
    ASSERT_EQ(ContactsOf("Box").size(), 1u);

    box.SetActive(false);
    Step(5);
    box.SetActive(true);
    Step(5);
    EXPECT_EQ(ContactsOf("Box").size(), 2u) << "back on the floor it touches it anew";
    EXPECT_EQ(World().TouchingPairCount(), 1u);
}

// While some body stays awake (the scan runs every step, visiting the awake bodies' contacts only),
// the pairs of bodies asleep keep touching, and leave with what they touch.
TEST_F(ContactTests, SleepingPairsStayTouchingBesideAnAwakeBodyAndGoWhenOneOfThemIsDestroyed) {
    Floor();
    scene::Object& low = Box("Low", glm::vec3(-3.0f, 0.5f, 0.0f), glm::vec3(1.0f));
    scene::Object& high = Box("High", glm::vec3(-3.0f, 1.5f, 0.0f), glm::vec3(1.0f));
    low.AddComponent<ContactRecorder>();
    high.AddComponent<ContactRecorder>();
    // A kinematic box sliding to and fro far from the stack: always awake.
    scene::Object& slider = Box("Slider", glm::vec3(6.0f, 2.0f, 0.0f), glm::vec3(1.0f));
    Body(slider).SetIsKinematic(true);
    Step(200);
    ASSERT_TRUE(Body(low).IsSleeping());
    ASSERT_TRUE(Body(high).IsSleeping());
    ASSERT_EQ(World().TouchingPairCount(), 2u) << "floor-low and low-high";

    for (int i = 0; i < 50; ++i) {
        slider.GetTransform().LocalPosition.z = (i % 10) * 0.2f;
        Step();
    }
    EXPECT_EQ(World().TouchingPairCount(), 2u);
    EXPECT_EQ(ContactsOf("Low").size(), 2u) << "its two enters of the landing, no more";
    EXPECT_EQ(ContactsOf("High").size(), 1u);

    Scenes().Destroy(high);
    Step();
    EXPECT_EQ(World().TouchingPairCount(), 1u) << "low-high went with high";
    Scenes().Destroy(low);
    Step();
    EXPECT_EQ(World().TouchingPairCount(), 0u);
}

// A compound body (a collider on a child object) keeps one manifold for each pair of children
// and drops it when they part inside a step; a single shape's manifold is kept and emptied. Either
// way the pair stops touching then and can enter again.
TEST_F(ContactTests, KinematicBodiesThatTouchARestingBoxAndBackOffRaiseOneEnterEachTime) {
    Floor();
    scene::Object& box = Box("Box", glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(1.0f));
    box.AddComponent<ContactRecorder>();
    scene::Object& arm = Scenes().CreateObject("Arm");
    arm.GetTransform().LocalPosition = glm::vec3(3.0f, 0.5f, 0.0f);
    arm.AddComponent<Rigidbody>().SetIsKinematic(true);
    scene::Object& paddle = Scenes().CreateObject("Paddle", &arm);
    paddle.GetTransform().LocalPosition = glm::vec3(0.0f, 0.0f, 0.5f);
    paddle.AddComponent<engine::physics::BoxCollider>().Size = glm::vec3(1.0f, 0.6f, 0.2f);
    Step(200);
    ASSERT_TRUE(Body(box).IsSleeping());
    ASSERT_EQ(ContactsOf("Box").size(), 1u) << "the floor";

    // The paddle's face at x - 0.5 reaches the box's side at x = 0.5 and goes back, twice.
    for (int pass = 0; pass < 2; ++pass) {
        for (float x : {2.0f, 1.2f, 0.95f, 0.95f, 1.2f, 2.0f, 3.0f, 3.0f, 3.0f}) {
            arm.GetTransform().LocalPosition.x = x;
            Step();
        }
        const std::vector<Contact> contacts = ContactsOf("Box");
        ASSERT_EQ(contacts.size(), 2u + pass) << "one enter for each touch";
        EXPECT_EQ(contacts.back().Other, "Paddle");
    }
    Step(5);
    EXPECT_EQ(World().TouchingPairCount(), 1u) << "the box on the floor only";

    // A single box backing off a few centimetres: Bullet keeps the pair and empties its manifold.
    scene::Object& pusher = Box("Pusher", glm::vec3(-3.0f, 0.5f, 0.0f), glm::vec3(1.0f));
    Body(pusher).SetIsKinematic(true);
    Step(200);
    ASSERT_TRUE(Body(box).IsSleeping());
    const size_t before = ContactsOf("Box").size();
    for (int touch = 0; touch < 2; ++touch) {
        const float side = Position(box).x - 0.5f;
        for (int cm = 60; cm >= 49; --cm) { // slowly, so the box is not knocked away
            pusher.GetTransform().LocalPosition.x = side - cm * 0.01f;
            Step();
        }
        EXPECT_EQ(World().TouchingPairCount(), 2u);
        pusher.GetTransform().LocalPosition.x = side - 0.56f;
        Step(3);
        EXPECT_EQ(World().TouchingPairCount(), 1u) << "apart by 6 cm: no longer touching";
    }
    EXPECT_EQ(ContactsOf("Box").size(), before + 2u);
}

// A box asleep on another would hang in the air once the one below goes, since nothing else
// wakes it: it wakes and falls, whichever way the one below leaves.
TEST_F(ContactTests, ABoxWhoseSupportLeavesWakesAndFalls) {
    Floor();
    for (const bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "switched off");
        scene::Object& low = Box("Low", glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(1.0f));
        scene::Object& high = Box("High", glm::vec3(0.0f, 1.5f, 0.0f), glm::vec3(1.0f));
        Step(200);
        ASSERT_TRUE(Body(high).IsSleeping());
        if (destroy) {
            Scenes().Destroy(low);
        } else {
            low.SetActive(false);
        }
        Step(60);
        EXPECT_NEAR(Position(high).y, 0.5f, 0.05f) << "down on the floor";
        Scenes().Destroy(high);
        if (!destroy) {
            Scenes().Destroy(low);
        }
        Step();
    }
}

} // namespace
} // namespace physics_test
