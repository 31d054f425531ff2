// The Draw palette and the label text dialog on Qt's off-screen platform.
#include "shell/PZTextItemDialog.h"

#include "support/QtTestApplication.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(TextItemDialog, EnterAcceptsTheTextEscapeCancels)
{
    TestApplication();
    QWidget owner;
    owner.setGeometry(100, 100, 300, 200);
    owner.show();
    for (const bool accept : {true, false})
    {
        PZTextItemDialog dialog(&owner, 30, 40);
        QTimer::singleShot(0, &dialog, [&dialog, accept] {
            QTest::keyClicks(dialog.GetEdit(), "Max here");
            QTest::keyClick(dialog.GetEdit(), accept ? Qt::Key_Return : Qt::Key_Escape);
        });
        const int result = dialog.exec();
        EXPECT_EQ(result, accept ? QDialog::Accepted : QDialog::Rejected);
        if (accept)
        {
            EXPECT_STREQ(~dialog.GetText(), "Max here");
        }
        EXPECT_EQ(dialog.size(), QSize(160, 20));
        EXPECT_EQ(dialog.pos(), owner.mapToGlobal(QPoint(30, 40)));
        EXPECT_EQ(dialog.GetEdit()->objectName(), QStringLiteral("1059"));
    }
}
