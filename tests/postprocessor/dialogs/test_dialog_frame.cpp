// The dialog frame: a modeless dialog's life from the owner's menu to its close, Enter and
// Escape, the data exchange's checks and messages, the decimal notation under any locale, the
// standard dialogs' filters and the small controls.
#include "postprocessor/reports/DecimalText.h"
#include "postprocessor/dialogs/PZColourSwatch.h"
#include "postprocessor/dialogs/PZDataExchange.h"
#include "postprocessor/dialogs/PZModelessDialog.h"
#include "postprocessor/dialogs/PZSlider.h"
#include "postprocessor/dialogs/PZSpinButton.h"
#include "postprocessor/dialogs/PZStandardDialogs.h"
#include "postprocessor/dialogs/PZTextSortedList.h"
#include "tests/support/CommaLocale.h"

#include "tests/postprocessor/dialogs/dialog_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

#include <clocale>

namespace {

// A dialog with one field of each kind; Apply (3) exchanges them and counts its runs.
class FieldsDialog : public PZModelessDialog
{
public:
    enum Control : int
    {
        ApplyButton = 3,
        CloseButton = 2,
        WholeEdit = 101,
        RangedEdit = 102,
        CountEdit = 103,
        NumberEdit = 104,
        FractionEdit = 105,
        NameEdit = 106,
        FlagCheck = 107,
    };

    explicit FieldsDialog(QWidget* owner)
        : PZModelessDialog(900, owner)
    {
        auto* layout = new QVBoxLayout(this);
        for (int id : {WholeEdit, RangedEdit, CountEdit, NumberEdit, FractionEdit, NameEdit})
            layout->addWidget(Number(new QLineEdit(this), id));
        layout->addWidget(Number(new QCheckBox(QStringLiteral("flag"), this), FlagCheck));
        layout->addWidget(AddButton(ApplyButton, QStringLiteral("Apply"), true));
        layout->addWidget(AddButton(CloseButton, QStringLiteral("Close")));
        connect(FindControl<QPushButton>(ApplyButton), &QPushButton::clicked, this, [this] { Apply(); });
        connect(FindControl<QPushButton>(CloseButton), &QPushButton::clicked, this, [this] { Close(); });
    }
    bool Create() override
    {
        Exchange(false);
        return PZModelessDialog::Create();
    }
    bool Exchange(bool save)
    {
        PZDataExchange exchange(*this, save);
        exchange.Int(WholeEdit, whole);
        exchange.Int(RangedEdit, ranged, 1, 10000);
        exchange.UnsignedInt(CountEdit, count);
        exchange.Float(NumberEdit, number);
        exchange.Float(FractionEdit, fraction, 0.0, 1.5);
        exchange.Text(NameEdit, name, 4);
        exchange.Check(FlagCheck, flag);
        return !exchange.Failed();
    }
    void Apply()
    {
        if (Exchange(true))
            ++applied;
    }
    void Refresh() override { ++refreshed; }

    int whole = 7, ranged = 20, count = 3;
    float number = 2.5f, fraction = 0.5f;
    PZString name = PZString("ab");
    bool flag = false;
    int applied = 0, refreshed = 0;
};

// A dialog without an action: Enter must not end it.
class ViewerDialog : public PZModelessDialog
{
public:
    enum Control : int
    {
        CloseButton = 2,
        TextEdit = 101,
    };

    explicit ViewerDialog(QWidget* owner)
        : PZModelessDialog(901, owner)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Number(new QLineEdit(this), TextEdit));
        layout->addWidget(AddButton(CloseButton, QStringLiteral("Close")));
        connect(FindControl<QPushButton>(CloseButton), &QPushButton::clicked, this, [this] { Close(); });
    }
};

using DialogFrame = DialogTest;

}  // namespace

TEST_F(DialogFrame, OpenActivateCloseAndReopen)
{
    // Each way a user closes the dialog leaves the owner's member null and the object gone.
    const struct
    {
        const char* way;
        std::function<void(FieldsDialog*)> close;
    } ways[] = {
        {"close box", [](FieldsDialog* d) { d->close(); }},
        {"Escape", [](FieldsDialog* d) { Key(d, Qt::Key_Escape); }},
        {"Close button", [](FieldsDialog* d) { Click(d, FieldsDialog::CloseButton); }},
    };
    QPointer<FieldsDialog> member;
    for (const auto& way : ways)
    {
        FieldsDialog* dialog = ActivateOrCreateDialog(member, frame.get());
        ASSERT_NE(dialog, nullptr) << way.way;
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->parentWidget(), frame.get());
        // Reopening has the defaults, whatever the last one held.
        EXPECT_EQ(Text(dialog, FieldsDialog::WholeEdit), "7") << way.way;
        Type(dialog, FieldsDialog::WholeEdit, "99");
        // The menu again activates the open dialog; no second one appears.
        EXPECT_EQ(ActivateOrCreateDialog(member, frame.get()), dialog) << way.way;
        EXPECT_EQ(frame->findChildren<FieldsDialog*>().size(), 1) << way.way;

        QPointer<FieldsDialog> watch = dialog;
        way.close(dialog);
        EXPECT_EQ(member, nullptr) << way.way;
        Settle();
        EXPECT_EQ(watch, nullptr) << way.way << ": the dialog deletes itself";
    }
}

TEST_F(DialogFrame, OwnerWindowTakesItsDialogsAlong)
{
    QPointer<FieldsDialog> member;
    auto owner = std::make_unique<QWidget>();
    QPointer<FieldsDialog> dialog = ActivateOrCreateDialog(member, owner.get());
    ASSERT_NE(dialog, nullptr);
    owner.reset();
    EXPECT_EQ(dialog, nullptr);
}

TEST_F(DialogFrame, EnterPressesTheDefaultButtonOnly)
{
    QPointer<FieldsDialog> member;
    FieldsDialog* dialog = ActivateOrCreateDialog(member, frame.get());
    ASSERT_NE(dialog, nullptr);
    Find<QLineEdit>(dialog, FieldsDialog::WholeEdit)->setFocus();
    Key(dialog, Qt::Key_Return);
    EXPECT_EQ(dialog->applied, 1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(member, dialog);
    // With the Close button focused Enter still applies: no button takes over the default.
    Find<QPushButton>(dialog, FieldsDialog::CloseButton)->setFocus();
    Key(dialog, Qt::Key_Enter);
    EXPECT_EQ(dialog->applied, 2);
    EXPECT_EQ(member, dialog);

    QPointer<ViewerDialog> viewer;
    ViewerDialog* plain = ActivateOrCreateDialog(viewer, frame.get());
    ASSERT_NE(plain, nullptr);
    Key(plain, Qt::Key_Return);
    EXPECT_TRUE(plain->isVisible());
    EXPECT_EQ(viewer, plain);
}

TEST_F(DialogFrame, RefreshOnActivationOnly)
{
    QPointer<FieldsDialog> member;
    FieldsDialog* dialog = ActivateOrCreateDialog(member, frame.get());
    ASSERT_NE(dialog, nullptr);
    const int before = dialog->refreshed;
    Activate(dialog);
    EXPECT_EQ(dialog->refreshed, before + 1);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(dialog, &deactivate);
    EXPECT_EQ(dialog->refreshed, before + 1);
}

TEST_F(DialogFrame, DataExchangeMessagesAndTheFirstFailingField)
{
    // Texts typed into one field; the message, or "" when the field takes it.
    const struct
    {
        int id;
        const char* text;
        const char* message;
    } cases[] = {
        {FieldsDialog::WholeEdit, " -12 ", ""},
        {FieldsDialog::WholeEdit, "1.5", "Please enter an integer."},
        {FieldsDialog::WholeEdit, "0x10", "Please enter an integer."},
        {FieldsDialog::WholeEdit, "99999999999", "Please enter an integer."},
        {FieldsDialog::WholeEdit, "", "Please enter an integer."},
        {FieldsDialog::RangedEdit, "10000", ""},
        {FieldsDialog::RangedEdit, "0", "Please enter an integer between 1 and 10000."},
        {FieldsDialog::RangedEdit, "10001", "Please enter an integer between 1 and 10000."},
        {FieldsDialog::CountEdit, "0", ""},
        {FieldsDialog::CountEdit, "-1", "Please enter a positive integer."},
        {FieldsDialog::NumberEdit, "-2.5e3", ""},
        {FieldsDialog::NumberEdit, ".5", ""},
        {FieldsDialog::NumberEdit, "nan", "Please enter a number."},
        {FieldsDialog::NumberEdit, "inf", "Please enter a number."},
        {FieldsDialog::NumberEdit, "0x1p3", "Please enter a number."},
        {FieldsDialog::NumberEdit, "1e39", "Please enter a number."},
        {FieldsDialog::NumberEdit, "2,5", "Please enter a number."},
        {FieldsDialog::NumberEdit, "1e", "Please enter a number."},
        {FieldsDialog::NumberEdit, "", "Please enter a number."},
        {FieldsDialog::FractionEdit, "1.5", ""},
        {FieldsDialog::FractionEdit, "1.75", "Please enter a number between 0 and 1.5."},
        {FieldsDialog::NameEdit, "abcd", ""},
        {FieldsDialog::NameEdit, "abcde", "Please enter no more than 4 characters."},
    };
    for (const auto& c : cases)
    {
        QPointer<FieldsDialog> member;
        FieldsDialog* dialog = ActivateOrCreateDialog(member, frame.get());
        ASSERT_NE(dialog, nullptr);
        // Text fields limit their length as they are filled; the check covers text set otherwise.
        Find<QLineEdit>(dialog, c.id)->setMaxLength(32767);
        Find<QLineEdit>(dialog, c.id)->setText(QString::fromUtf8(c.text));
        link.shown.clear();
        Click(dialog, FieldsDialog::ApplyButton);
        if (*c.message)
        {
            ASSERT_EQ(link.shown.size(), 1u) << c.text;
            EXPECT_EQ(link.shown[0].text, c.message) << c.id << " \"" << c.text << '"';
            EXPECT_EQ(link.shown[0].caption, "Yarro");
            EXPECT_EQ(dialog->applied, 0);
            EXPECT_EQ(dialog->focusWidget(), dialog->FindControl(c.id)) << c.text;
        }
        else
        {
            EXPECT_TRUE(link.shown.empty()) << c.id << " \"" << c.text << "\": " << link.shown[0].text;
            EXPECT_EQ(dialog->applied, 1);
        }
        dialog->Close();
        Settle();
    }

    // Two bad fields: the first stops the exchange; fields before it keep what they read, the
    // ones after it their old values.
    QPointer<FieldsDialog> member;
    FieldsDialog* dialog = ActivateOrCreateDialog(member, frame.get());
    ASSERT_NE(dialog, nullptr);
    Type(dialog, FieldsDialog::WholeEdit, "42");
    Type(dialog, FieldsDialog::RangedEdit, "0");
    Type(dialog, FieldsDialog::NumberEdit, "bad");
    Type(dialog, FieldsDialog::FractionEdit, "1.25");
    Find<QCheckBox>(dialog, FieldsDialog::FlagCheck)->setChecked(true);
    link.shown.clear();
    Click(dialog, FieldsDialog::ApplyButton);
    ASSERT_EQ(link.shown.size(), 1u);
    EXPECT_EQ(link.shown[0].text, "Please enter an integer between 1 and 10000.");
    EXPECT_EQ(dialog->whole, 42);
    EXPECT_EQ(dialog->number, 2.5f);
    EXPECT_EQ(dialog->fraction, 0.5f);
    EXPECT_FALSE(dialog->flag);
}

TEST(DecimalText, CommaLocaleReadsAndWritesTheCNotation)
{
    if (!UseCommaLocale(LC_NUMERIC))
    {
        GTEST_SKIP() << "no comma locale can be made here";
    }
    float value = 7.0f;
    EXPECT_FALSE(ReadDecimalFloat(PZString("2,5"), value));
    EXPECT_EQ(value, 7.0f);
    ASSERT_TRUE(ReadDecimalFloat(PZString("2.5"), value));
    EXPECT_EQ(value, 2.5f);
    EXPECT_EQ(std::string(~FormatDecimalFloat(2.5)), "2.5");
    // A field's malformed text reads as 0 where a dialog reads it without the check.
    const float fallback = ReadDecimalFloat(PZString("2,5"), value) ? value : 0.0f;
    EXPECT_EQ(fallback, 0.0f);
    std::setlocale(LC_NUMERIC, "C");
}

TEST(StandardDialogs, FiltersBecomeTheChoosersNames)
{
    const struct
    {
        const char* filter;
        const char* expected;   // joined with ";;"
    } cases[] = {
        {"GIF Files (*.gif)|*.gif|Windows BMP (*.bmp)|*.bmp||", "GIF Files (*.gif);;Windows BMP (*.bmp)"},
        {"Results|*.a;*.b|All|*||", "Results (*.a *.b);;All (*)"},
        {"", ""},
        {"Odd|", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PZStandardDialogs::ConvertFilter(PZString(c.filter)).join(QStringLiteral(";;")).toStdString(),
                  c.expected)
            << c.filter;
}

TEST_F(DialogFrame, MessageBoxIsPlainTextWithItsButtons)
{
    std::string shownText;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    WhenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shownText = box->text().toStdString();
        shownIcon = box->icon();
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        box->button(QMessageBox::No)->click();
    });
    const int answer = PZStandardDialogs::MessageBox(frame.get(), PZString("<b>Sure?</b>"), PZString("Ask"),
                                                     kPZBoxYesNo, kPZIconQuestion);
    EXPECT_EQ(answer, kPZAnswerNo);
    EXPECT_EQ(shownText, "<b>Sure?</b>");
    EXPECT_EQ(shownIcon, QMessageBox::Question);

    // Without a window system's link (batch) the box answers its default.
    PZYarroShellLink batch;
    PZYarroShellLink* previous = RegisterShellLink(&batch);
    testing::internal::CaptureStderr();
    EXPECT_EQ(batch.AskMessageBox(PZString("Go on?"), PZString("Batch"), kPZBoxYesNo, kPZIconQuestion), kPZAnswerYes);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Batch\nGo on?\n");
    RegisterShellLink(previous);
}

TEST_F(DialogFrame, Controls)
{
    QWidget host;
    auto* spin = new PZSpinButton(&host);
    auto* slider = new PZSlider(&host);
    auto* list = new PZTextSortedList(&host);
    auto* swatch = new PZColourSwatch(&host);
    host.show();

    QSignalSpy notches(spin, &PZSpinButton::Notched);
    QTest::mouseClick(spin->findChild<QToolButton*>(QStringLiteral("up")), Qt::LeftButton);
    QTest::mouseClick(spin->findChild<QToolButton*>(QStringLiteral("down")), Qt::LeftButton);
    QTest::keyClick(spin, Qt::Key_Up);
    ASSERT_EQ(notches.size(), 3);
    EXPECT_EQ(notches[0][0].toInt(), 1);
    EXPECT_EQ(notches[1][0].toInt(), -1);
    EXPECT_EQ(notches[2][0].toInt(), 1);

    slider->setRange(0, 360);
    slider->resize(200, 20);
    QSignalSpy moves(slider, &PZSlider::Moved);
    slider->setValue(90);   // the code's own move
    EXPECT_EQ(moves.size(), 0);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0][0].toInt(), 91);
    EXPECT_FALSE(moves[0][1].toBool());
    slider->setSliderDown(true);
    slider->setSliderPosition(200);
    slider->setSliderDown(false);
    ASSERT_GE(moves.size(), 2);
    EXPECT_EQ(moves.last()[0].toInt(), 200);
    EXPECT_TRUE(moves.last()[1].toBool());

    for (const char* text : {"3", "12", "B", "a", "12"})
        list->AddText(QString::fromUtf8(text));
    QStringList order;
    for (int i = 0; i < list->count(); ++i)
        order << list->item(i)->text();
    EXPECT_EQ(order.join(QLatin1Char(' ')).toStdString(), "12 12 3 B a");

    swatch->SetColour(10, 200, 30);
    QSignalSpy clicks(swatch, &PZColourSwatch::Clicked);
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 1);
    const QImage picture = swatch->grab().toImage();
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(10, 200, 30));
}
