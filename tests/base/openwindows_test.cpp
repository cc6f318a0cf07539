#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstddef>
#include <memory>

#include "base/OpenWindows.h"
#include "support/QtPrinters.h"

namespace pelm {
namespace {

// Restores the built-in factory of a window and deletes the window when the test ends.
struct ScopedFactory {
    ScopedFactory(QString windowName, FormFactory factory) : name(std::move(windowName)) {
        SetFormFactory(name, std::move(factory));
    }
    ~ScopedFactory() {
        SetFormFactory(name, {});
        delete FindForm(name);
    }
    ScopedFactory(const ScopedFactory&) = delete;
    ScopedFactory& operator=(const ScopedFactory&) = delete;
    QString name;
};

TEST(OpenWindows, LookingNeverCreatesAndShownMeansVisible) {
    int made = 0;
    ScopedFactory factory(QStringLiteral("frmClock"), [&made] {
        ++made;
        return new QWidget;
    });
    EXPECT_EQ(FindForm(QStringLiteral("frmClock")), nullptr);
    EXPECT_FALSE(IsFormShown(QStringLiteral("frmClock")));
    EXPECT_EQ(made, 0);

    QWidget loaded;
    loaded.setObjectName(QStringLiteral("frmLogo"));
    EXPECT_EQ(FindForm(QStringLiteral("frmLogo")), &loaded);
    EXPECT_FALSE(IsFormShown(QStringLiteral("frmLogo")));
    loaded.show();
    EXPECT_TRUE(IsFormShown(QStringLiteral("frmLogo")));
    HideForm(QStringLiteral("frmLogo"));
    EXPECT_FALSE(loaded.isVisible());
}

TEST(OpenWindows, ShowCreatesOnceAndGivesOwnedWindowsTheMainWindowAsOwner) {
    QWidget main;
    main.setObjectName(QStringLiteral("frmMain"));
    int made = 0;
    const auto make = [&made] {
        ++made;
        return new QWidget;
    };
    ScopedFactory owned(QStringLiteral("frmLog"), make);
    ScopedFactory free(QStringLiteral("frmProtArmoniche"), make);

    ShowForm(QStringLiteral("frmLog"), FormShow::Owned);
    QWidget* log = FindForm(QStringLiteral("frmLog"));
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isVisible());
    EXPECT_TRUE(log->isWindow());
    EXPECT_EQ(log->parentWidget(), &main);

    log->hide();
    ShowForm(QStringLiteral("frmLog"), FormShow::Owned);
    EXPECT_TRUE(log->isVisible());
    EXPECT_EQ(made, 1);

    ShowForm(QStringLiteral("frmProtArmoniche"), FormShow::Free);
    QWidget* prot = FindForm(QStringLiteral("frmProtArmoniche"));
    ASSERT_NE(prot, nullptr);
    EXPECT_EQ(prot->parentWidget(), nullptr);
    EXPECT_EQ(made, 2);
}

TEST(OpenWindows, ModalShowReturnsOnlyOnceTheWindowIsClosed) {
    ScopedFactory plain(QStringLiteral("frmOptions"), [] { return new QWidget; });
    ScopedFactory dialog(QStringLiteral("frmLogin"), [] { return new QDialog; });

    bool visibleInside = false;
    QTimer::singleShot(0, [&visibleInside] {
        QWidget* window = FindForm(QStringLiteral("frmOptions"));
        visibleInside = window != nullptr && window->isVisible() && window->isModal();
        window->close();
    });
    ShowForm(QStringLiteral("frmOptions"), FormShow::ModalFree);
    EXPECT_TRUE(visibleInside);
    QWidget* options = FindForm(QStringLiteral("frmOptions"));
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(options->isVisible());
    EXPECT_FALSE(options->isModal());

    QTimer::singleShot(0, [] {
        auto* login = qobject_cast<QDialog*>(FindForm(QStringLiteral("frmLogin")));
        ASSERT_NE(login, nullptr);
        login->accept();
    });
    ShowForm(QStringLiteral("frmLogin"), FormShow::ModalFree);
    EXPECT_FALSE(IsFormShown(QStringLiteral("frmLogin")));
}

// The open windows are known from their making to their end, whatever way they come and go:
// named after they were made, renamed, made a window or a plain child later, hidden, deleted at
// once or later.
TEST(OpenWindows, AWindowIsKnownFromItsMakingToItsEnd) {
    const QString logo = QStringLiteral("frmLogo");
    const QString clock = QStringLiteral("frmClock");
    const QStringList pausing{logo, clock};
    QWidget main;
    main.setObjectName(QStringLiteral("frmMain"));

    auto* window = new QWidget;
    EXPECT_EQ(FindForm(logo), nullptr);
    window->setObjectName(logo);
    EXPECT_EQ(FindForm(logo), window);
    EXPECT_FALSE(AnyFormShown(pausing));
    window->show();
    EXPECT_TRUE(AnyFormShown(pausing));
    window->setObjectName(QStringLiteral("frmRenamed"));
    EXPECT_EQ(FindForm(logo), nullptr);
    EXPECT_FALSE(AnyFormShown(pausing));
    EXPECT_TRUE(IsFormShown(QStringLiteral("frmRenamed")));

    // A control with a window's name is no window, until it is made one.
    auto* control = new QWidget(&main);
    control->setObjectName(clock);
    EXPECT_EQ(FindForm(clock), nullptr);
    control->setWindowFlags(Qt::Window);
    EXPECT_EQ(FindForm(clock), control);
    control->show();
    EXPECT_TRUE(AnyFormShown(pausing));
    control->setParent(window);
    EXPECT_EQ(FindForm(clock), nullptr);
    EXPECT_FALSE(AnyFormShown(pausing));

    // Owned windows and dialogs are windows too.
    auto* owned = new QWidget(&main, Qt::Window);
    owned->setObjectName(logo);
    EXPECT_EQ(FindForm(logo), owned);
    delete owned;
    EXPECT_EQ(FindForm(logo), nullptr);
    QPointer<QDialog> dialog = new QDialog(&main);
    dialog->setObjectName(logo);
    dialog->show();
    EXPECT_TRUE(IsFormShown(logo));
    dialog->hide();
    EXPECT_TRUE(IsFormLoaded(logo));
    EXPECT_FALSE(AnyFormShown(pausing));
    dialog->deleteLater();
    EXPECT_EQ(FindForm(logo), dialog.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(FindForm(logo), nullptr);

    // The control goes with the window it belongs to.
    delete window;
    EXPECT_EQ(FindForm(QStringLiteral("frmRenamed")), nullptr);
    EXPECT_EQ(FindForm(clock), nullptr);
}

// What a walk over every widget of the application finds by the name.
QWidget* walkedWindow(const QString& name) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto at = std::find_if(windows.cbegin(), windows.cend(),
                                 [&name](const QWidget* w) { return w->objectName() == name; });
    return at != windows.cend() ? *at : nullptr;
}

// A widget on screen whose window flags change under the same parent gets no ParentChange.
TEST(OpenWindows, AWidgetOnScreenThatBecomesAWindowOrStopsBeingOneIsSeenAsAWalkSeesIt) {
    const QString name = QStringLiteral("frmClock");
    QWidget main;
    auto* panel = new QWidget(&main);
    panel->setObjectName(name);
    main.show();
    ASSERT_EQ(walkedWindow(name), nullptr);
    EXPECT_EQ(FindForm(name), nullptr);

    panel->setWindowFlags(Qt::Window);
    ASSERT_EQ(walkedWindow(name), panel);
    EXPECT_EQ(FindForm(name), panel);
    panel->show();
    EXPECT_TRUE(IsFormShown(name));
    EXPECT_TRUE(AnyFormShown({name}));

    // An owned window on screen made a panel of its owner.
    delete panel;
    auto* owned = new QDialog(&main);
    owned->setObjectName(name);
    owned->show();
    ASSERT_EQ(walkedWindow(name), owned);
    EXPECT_TRUE(IsFormShown(name));
    owned->setWindowFlags(Qt::Widget);
    owned->show();
    ASSERT_EQ(walkedWindow(name), nullptr);
    EXPECT_EQ(FindForm(name), nullptr);
    EXPECT_FALSE(IsFormLoaded(name));
    EXPECT_FALSE(AnyFormShown({name}));
}

TEST(OpenWindows, AWindowThatDoesNotExistYetIsNotShown) {
    ShowForm(QStringLiteral("frmNotBuilt"), FormShow::Free);
    ShowForm(QStringLiteral("frmNoSuchWindow"), FormShow::ModalFree);
    EXPECT_EQ(FindForm(QStringLiteral("frmNotBuilt")), nullptr);
    EXPECT_EQ(FindForm(QStringLiteral("frmNoSuchWindow")), nullptr);
}

// The main loop looks at the open windows on every pass: that must cost a glance at the few
// windows, not a walk over every widget of the application into a fresh list. Heap blocks are
// counted through the sanitizer's hooks (the test build); without them the case is skipped.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*))
    __attribute__((weak));

thread_local bool countingBlocks = false;
thread_local int blocksTaken = 0;

void countBlock(const volatile void* /*block*/, std::size_t /*size*/) {
    if (countingBlocks) {
        ++blocksTaken;
    }
}

void ignoreBlock(const volatile void* /*block*/) {}

TEST(OpenWindows, LookingAtTheOpenWindowsTakesNoMemory) {
    if (__sanitizer_install_malloc_and_free_hooks == nullptr) {
        GTEST_SKIP() << "no sanitizer hooks in this build";
    }
    static const bool hooked =
        __sanitizer_install_malloc_and_free_hooks(countBlock, ignoreBlock) != 0;
    ASSERT_TRUE(hooked);
    QWidget main;
    main.setObjectName(QStringLiteral("frmMain"));
    for (int i = 0; i < 500; ++i) {
        static_cast<void>(new QWidget(&main));
    }
    QWidget logo;
    logo.setObjectName(QStringLiteral("frmLogo"));
    logo.show();
    const QStringList pausing{QStringLiteral("frmSetup"), QStringLiteral("frmClock")};
    const QString missing = QStringLiteral("frmFFT");
    const QString shown = QStringLiteral("frmLogo");
    static_cast<void>(FindForm(missing));  // the first look may set up what it needs

    blocksTaken = 0;
    countingBlocks = true;
    bool found = true;
    for (int pass = 0; pass < 100; ++pass) {
        found = found && !AnyFormShown(pausing) && FindForm(missing) == nullptr &&
                !IsFormLoaded(missing) && IsFormShown(shown);
    }
    countingBlocks = false;
    EXPECT_TRUE(found);
    EXPECT_EQ(blocksTaken, 0);
}

}  // namespace
}  // namespace pelm
