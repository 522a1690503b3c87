/*
 * Tests that an owner destroys what it owns and that a component deleted first leaves its owner.
 * Logged writes its name to a shared log when destroyed, so the log shows the order of
 * destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvel/platform/Component.h"

namespace {

struct Logged : TComponent {
    Logged(TComponent* Owner, std::string Name, std::vector<std::string>& Log)
        : TComponent(Owner), name(std::move(Name)), log(Log) {}
    ~Logged() override { log.push_back(name); }
    std::string name;
    std::vector<std::string>& log;
};

TEST(ComponentTest, OwnerDestroysWhatItOwnsLastFirst) {
    std::vector<std::string> Log;
    {
        Logged Root(nullptr, "root", Log);
        auto* Window = new Logged(&Root, "window", Log);
        new Logged(Window, "param", Log);
        new Logged(Window, "edit", Log);
        EXPECT_EQ(Window->ComponentCount(), 2);
        EXPECT_EQ(Window->Owner(), &Root);
    }
    // Logged's destructor body runs before the base destructor destroys the owned components, so
    // each owner logs before its children; edit before param is the reverse of their creation.
    EXPECT_EQ(Log, (std::vector<std::string>{"root", "window", "edit", "param"}));
}

TEST(ComponentTest, ComponentDestroyedFirstLeavesItsOwner) {
    std::vector<std::string> Log;
    Logged Root(nullptr, "root", Log);
    auto* Child = new Logged(&Root, "child", Log);
    delete Child;
    // Root counts nothing afterwards, so its destruction at the end of the test finds no child
    // left to destroy.
    EXPECT_EQ(Root.ComponentCount(), 0);
    EXPECT_EQ(Log, (std::vector<std::string>{"child"}));
}

}  // namespace
