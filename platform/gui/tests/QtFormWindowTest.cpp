// The Qt window of a form reaches the window model: the first show runs
// OnShow while the window is hidden and shows what it set, and every close
// goes through the close query. On Qt's offscreen platform, which places
// windows as Wayland does: the window system keeps the normal bounds.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "FormWindow.h"
#include "korvel/gui/Application.h"

namespace {

TApplication* App = nullptr;

class QtFormWindow : public ::testing::Test {
protected:
    QtFormWindow() {
        TForm::TDefinition D;
        D.Bounds = {193, 126, 465, 350};
        Form = std::make_unique<TForm>(nullptr, D);
        Window = std::make_unique<TFormWindow>(*Form, *App);
        Window->OnClosed = [this] { ++Closed; };
    }

    std::unique_ptr<TForm> Form;
    std::unique_ptr<TFormWindow> Window;
    int Closed = 0;
};

TEST_F(QtFormWindow, RunsOnShowWhileHiddenAndShowsWhatItSet) {
    bool HiddenDuringOnShow = false;
    Form->OnShow = [&](TComponent*) {
        HiddenDuringOnShow = !Window->isVisible();
        Form->SetBoundsRect({100, 80, 400, 300});
        Form->SetWindowState(wsMaximized);
        EXPECT_EQ(Form->BoundsRect(), (TBounds{100, 80, 400, 300}));
    };
    Window->ShowFirstTime();
    EXPECT_TRUE(HiddenDuringOnShow);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(Window->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(Form->WindowState(), wsMaximized);
}

TEST_F(QtFormWindow, EveryCloseGoesThroughTheCloseQuery) {
    Window->ShowFirstTime();
    int Asked = 0;
    bool Allow = false;
    Form->OnCloseQuery = [&](TComponent*, bool& CanClose) {
        ++Asked;
        CanClose = Allow;
    };
    EXPECT_FALSE(Window->close());
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(Closed, 0);
    EXPECT_TRUE(Window->isVisible());
    Allow = true;
    EXPECT_TRUE(Window->close());
    EXPECT_EQ(Asked, 2);
    EXPECT_EQ(Closed, 1);
}

// The form's Constraints hold at the first show and while the window is
// sized; without them the window takes every size, as before.
TEST_F(QtFormWindow, KeepsTheSizeWithinTheConstraintsWhileSized) {
    Form->OnShow = [&](TComponent*) {
        Form->SetBoundsRect({100, 80, 120, 90});
        Form->SetConstraints({200, 150, 400, 300});
    };
    Window->ShowFirstTime();
    EXPECT_EQ(Window->size(), QSize(200, 150));  // raised at the show
    EXPECT_EQ(Form->BoundsRect(), (TBounds{100, 80, 200, 150}));
    struct Case {
        QSize Asked, Given;
    };
    for (const Case& C : {Case{{50, 20}, {200, 150}}, Case{{900, 700}, {400, 300}},
                          Case{{100, 250}, {200, 250}}, Case{{300, 200}, {300, 200}}}) {
        Window->resize(C.Asked);
        EXPECT_EQ(Window->size(), C.Given) << C.Asked.width() << "x" << C.Asked.height();
    }
    // Taken away while shown: every size again.
    Form->SetConstraints({});
    Window->resize(50, 20);
    EXPECT_EQ(Window->size(), QSize(50, 20));
}

TEST_F(QtFormWindow, WithoutConstraintsTakesEverySize) {
    Window->ShowFirstTime();
    Window->resize(50, 20);
    EXPECT_EQ(Window->size(), QSize(50, 20));
}

}  // namespace

int main(int argc, char** argv) {
    // No display needed: the window lives on Qt's offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication Application(argc, argv);
    App = &Application;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
