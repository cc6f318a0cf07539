#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <QWidget>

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

TEST(OpenWindows, AWindowThatDoesNotExistYetIsNotShown) {
    ShowForm(QStringLiteral("frmNotBuilt"), FormShow::Free);
    ShowForm(QStringLiteral("IAP_Download"), FormShow::ModalFree);
    EXPECT_EQ(FindForm(QStringLiteral("frmNotBuilt")), nullptr);
    EXPECT_EQ(FindForm(QStringLiteral("IAP_Download")), nullptr);
}

}  // namespace
}  // namespace pelm
