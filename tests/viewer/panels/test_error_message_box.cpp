// The error box: the message with the summary of a real nested library error, its whole chain as
// the details, and Copy, which copies and leaves the box open.
#include "viewer/app/LVApplication.h"
#include "viewer/panels/LVErrorMessageBox.h"

#include "tests/viewer/viewer_support.h"

#include "API/core/PZOError.h"
#include "API/files/PZOASCIIFile.h"

#include <QClipboard>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace
{

class ErrorMessageBox : public ::testing::Test
{
protected:
    ErrorMessageBox()
    {
        UseOffscreenPlatform();
        app = std::make_unique<LVApplication>(arguments.argc, arguments.argv);
    }

    TestArguments arguments;
    std::unique_ptr<LVApplication> app;
};

TEST_F(ErrorMessageBox, ShowsTheErrorSummaryAndItsWholeChain)
{
    // A file that cannot be opened, and the reader's own error on top of it.
    PZASCIIFile file;
    ASSERT_FALSE(file.Open(PZString("/nonexistent/folder/model.pzf"), PZ_FILE_READ));
    const int line = __LINE__ + 1;
    file.PushError(PZ_LOCATION, PZ_ERROR_FILE_READ, PZString("Could not read the model."));
    const PZError* cause = file.GetErrorRecord()->GetCause();
    ASSERT_NE(cause, nullptr);
    const QString causeFunction = QString::fromUtf8(~cause->GetFunctionName());
    const QString causeFile = QString::fromUtf8(~cause->GetFileName());
    const int causeLine = cause->GetLine();

    LVErrorMessageBox box(QMessageBox::Critical, nullptr, &file, QStringLiteral("Opening failed."));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Error"));
    EXPECT_EQ(box.icon(), QMessageBox::Critical);
    // The first cause leads, then the caller's sentence and the step that failed.
    EXPECT_EQ(box.text(), QStringLiteral("Error opening file /nonexistent/folder/model.pzf for reading\n\n"
                                         "Opening failed.\n\nFile read error\nCould not read the model."));
    // The record was taken from the file.
    EXPECT_FALSE(file.HasError());

    const QString details = box.detailedText();
    EXPECT_EQ(details, box.detailsText());
    EXPECT_TRUE(details.startsWith(QStringLiteral("File read error\nCould not read the model.\n")));
    EXPECT_TRUE(details.contains(QStringLiteral("-File name: test_error_message_box.cpp")));
    EXPECT_TRUE(details.contains(QStringLiteral("-Line number: %1\n").arg(line)));
    EXPECT_TRUE(details.contains(QStringLiteral("------------\nFile open error")));
    EXPECT_FALSE(causeFunction.isEmpty());
    EXPECT_TRUE(details.contains(QStringLiteral("-Function name: ") + causeFunction));
    EXPECT_TRUE(details.contains(QStringLiteral("-File name: ") + causeFile));
    EXPECT_TRUE(details.endsWith(QStringLiteral("-Line number: %1").arg(causeLine)));
}

TEST_F(ErrorMessageBox, CopyCopiesTwiceAndKeepsTheBoxOpenOkClosesIt)
{
    PZErrorBase source;
    source.SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "model.pzf");
    LVErrorMessageBox box(QMessageBox::Warning, nullptr, &source, QString());
    EXPECT_EQ(box.text(), QStringLiteral("File open error\nmodel.pzf"));
    box.show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return box.isVisible(); }, 2000));

    const QString expected = box.text() + QStringLiteral("\n\n") + box.detailsText();
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (int press = 0; press < 2; ++press)
    {
        clipboard->setText(QStringLiteral("something else"));
        QTest::mouseClick(box.copyButton(), Qt::LeftButton);
        ProcessEventsFor(50);
        EXPECT_EQ(clipboard->text(), expected) << "press " << press;
        EXPECT_TRUE(box.isVisible()) << "press " << press;
    }

    QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(ProcessEventsUntil([&] { return !box.isVisible(); }, 2000));
    EXPECT_EQ(box.clickedButton(), box.button(QMessageBox::Ok));
}

TEST_F(ErrorMessageBox, WithoutAnErrorOnlyTheTextShows)
{
    PZErrorBase source;
    LVErrorMessageBox box(QMessageBox::Warning, nullptr, &source, QStringLiteral("Nothing to show."));
    EXPECT_EQ(box.text(), QStringLiteral("Nothing to show."));
    EXPECT_TRUE(box.detailedText().isEmpty());
    EXPECT_EQ(box.copyButton()->toolTip(), QStringLiteral("Copy text to clipboard"));
    EXPECT_EQ(box.copyButton()->text(), QStringLiteral("Copy"));
}

} // namespace
