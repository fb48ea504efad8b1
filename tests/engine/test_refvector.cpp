// RefVector: order of insertion and the references it holds and gives back.
// Run only these: engine_tests --gtest_filter='RefVector*'
#include <gtest/gtest.h>

#include "engine/base/RefVector.h"
#include "engine/scene/Node.h"

using namespace engine;

TEST(RefVector, HoldsAReferenceToEachObjectUntilRemovedOrDestroyed) {
    RefPtr<Node> a(Node::create()), b(Node::create()), c(Node::create());
    AutoreleasePool::getInstance().drain();
    {
        RefVector<Node> list;
        list.pushBack(a.get());
        list.pushBack(c.get());
        list.insert(1, b.get());
        list.insert(99, a.get()); // past the end: appended
        list.pushBack(nullptr);   // refused
        ASSERT_EQ(list.count(), 4u);
        EXPECT_EQ(list.at(0), a.get());
        EXPECT_EQ(list.at(1), b.get());
        EXPECT_EQ(list.at(2), c.get());
        EXPECT_EQ(list.at(4), nullptr);
        EXPECT_EQ(a->getReferenceCount(), 3u);

        RefVector<Node> copy = list;
        EXPECT_EQ(b->getReferenceCount(), 3u);
        copy.clear();
        EXPECT_EQ(b->getReferenceCount(), 2u);

        list.popBack(); // the second a
        EXPECT_EQ(a->getReferenceCount(), 2u);
        list.eraseObject(b.get());
        EXPECT_EQ(b->getReferenceCount(), 1u);
        EXPECT_EQ(list.at(1), c.get());
    }
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(c->getReferenceCount(), 1u);
}
