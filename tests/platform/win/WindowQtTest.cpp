// The window calls' stand-in on Qt widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "platform/win/Window.h"

namespace sorvane::win {
namespace {

// Runs showWindow and fitToParent on a Qt parent and child. The child starts at 50x50 and the
// parent grows to 800x500 while it is hidden, so the final match shows that showing it maximized
// uses the parent's current size.
TEST(Window, ChildIsFittedToItsParentAndNullIsIgnored) {
    QWidget parent;
    parent.resize(640, 480);
    parent.show();
    auto* child = new QWidget(&parent);
    child->setGeometry(10, 10, 50, 50);

    showWindow(child, ShowCommand::Hide);
    EXPECT_FALSE(child->isVisible());
    parent.resize(800, 500);
    showWindow(child, ShowCommand::ShowMaximized);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->geometry(), parent.contentsRect());

    showWindow(nullptr, ShowCommand::Hide);
    showWindow(nullptr, ShowCommand::ShowMaximized);
    fitToParent(nullptr);
    fitToParent(&parent); // a top-level window keeps its size
    EXPECT_EQ(parent.size(), QSize(800, 500));
}

} // namespace
} // namespace sorvane::win
