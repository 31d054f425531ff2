#include "postprocessor/dialogs/HYSaveAnimDlg.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/commands/AnimationCommands.h"
#include "postprocessor/commands/AnimationCommandsSaving.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "postprocessor/reports/DecimalText.h"
#include "postprocessor/dialogs/PZDataExchange.h"
#include "API/files/PZOPath.h"
#include "API/view/PZOView.h"
#include "platform/fileio/WriteFailure.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kAnimationFilter[] = "GIF Files (*.gif)|*.gif|Windows AVI Files (*.avi)|*.avi|";

}  // namespace

HYSaveAnimDlg::HYSaveAnimDlg(QWidget* owner)
    : PZDialog(359, owner)
{
    setWindowTitle(QStringLiteral("Save animation"));
    auto* layout = new QVBoxLayout(this);

    auto* nameBox = new QGroupBox(QStringLiteral("Filename"), this);
    auto* nameRow = new QHBoxLayout(nameBox);
    nameRow->addWidget(Number(new QLineEdit(nameBox), FileNameEdit), 1);
    QPushButton* browse = AddButton(BrowseButton, QStringLiteral("Browse..."));
    nameRow->addWidget(browse);
    layout->addWidget(nameBox);

    auto* formatBox = new QGroupBox(QStringLiteral("File format and size"), this);
    auto* formatGrid = new QGridLayout(formatBox);
    auto* types = Number(new QComboBox(formatBox), FileTypeList);
    for (int i = 0; i < kAnimationFileTypeCount; ++i)
        types->addItem(QString::fromUtf8(GetAnimationFileTypeName(i)));
    formatGrid->addWidget(types, 0, 0, 1, 4);
    formatGrid->addWidget(new QLabel(QStringLiteral("X Size"), formatBox), 1, 0);
    formatGrid->addWidget(Number(new QLineEdit(formatBox), XSizeEdit), 1, 1);
    formatGrid->addWidget(new QLabel(QStringLiteral("Y Size"), formatBox), 1, 2);
    formatGrid->addWidget(Number(new QLineEdit(formatBox), YSizeEdit), 1, 3);
    auto* useViewSize = Number(new QCheckBox(QStringLiteral("Use view size"), formatBox), UseViewSizeCheck);
    formatGrid->addWidget(useViewSize, 2, 0, 1, 4);
    layout->addWidget(formatBox);

    auto* framesGrid = new QGridLayout;
    const struct
    {
        const char* label;
        int id;
    } edits[] = {{"Frame repeat:", FrameRepeatEdit},
                 {"First frame repeat:", FirstFrameRepeatEdit},
                 {"Last frame repeat:", LastFrameRepeatEdit},
                 {"Framerate:", FrameRateEdit},
                 {"Number of loops:", LoopsEdit}};
    int row = 0;
    for (const auto& edit : edits)
    {
        framesGrid->addWidget(new QLabel(QString::fromUtf8(edit.label), this), row, 0);
        framesGrid->addWidget(Number(new QLineEdit(this), edit.id), row, 1);
        ++row;
    }
    auto* loopForever = Number(new QCheckBox(QStringLiteral("Loop forever"), this), LoopForeverCheck);
    framesGrid->addWidget(loopForever, row - 1, 2);
    framesGrid->addWidget(Number(new QCheckBox(QStringLiteral("Cycle animation"), this), CycleCheck), row, 0, 1, 2);
    layout->addLayout(framesGrid);

    auto* gifBox = new QGroupBox(QStringLiteral("GIF options"), this);
    auto* gifRow = new QHBoxLayout(gifBox);
    gifRow->addWidget(Number(new QCheckBox(QStringLiteral("Transparent"), gifBox), TransparentCheck));
    layout->addWidget(gifBox);

    auto* buttons = new QHBoxLayout;
    QPushButton* ok = AddButton(OkButton, QStringLiteral("OK"), true);
    QPushButton* cancel = AddButton(CancelButton, QStringLiteral("Cancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(types, &QComboBox::activated, this, &HYSaveAnimDlg::TypeChanged);
    connect(browse, &QPushButton::clicked, this, &HYSaveAnimDlg::Browse);
    connect(loopForever, &QCheckBox::clicked, this, &HYSaveAnimDlg::LoopForeverClicked);
    connect(useViewSize, &QCheckBox::clicked, this, &HYSaveAnimDlg::UseViewSizeClicked);
    connect(ok, &QPushButton::clicked, this, &HYSaveAnimDlg::Accept);
    connect(cancel, &QPushButton::clicked, this, &HYSaveAnimDlg::OnCancel);
}

void HYSaveAnimDlg::GetViewSize(int& width, int& height) const
{
    width = height = 0;
    if (PZView* view = GetActiveView())
        view->GetViewportSize(&width, &height);
}

void HYSaveAnimDlg::showEvent(QShowEvent* event)
{
    PZDialog::showEvent(event);
    if (m_filled)
        return;
    m_filled = true;
    const AnimationSaveSettings& saved = GetAnimationSaveSettings();
    int viewWidth = 0, viewHeight = 0;
    GetViewSize(viewWidth, viewHeight);
    m_fileType = saved.lastFileType;
    m_xSize = saved.imageWidth > 0 ? saved.imageWidth : viewWidth;
    m_ySize = saved.imageHeight > 0 ? saved.imageHeight : viewHeight;
    m_useViewSize = saved.imageWidth <= 0 && saved.imageHeight <= 0;
    m_loops = saved.loops > 0 ? saved.loops : 0;
    m_loopForever = saved.loops <= 0;
    m_transparent = saved.transparent;
    m_frameRepeat = saved.frameRepeat;
    m_firstFrameRepeat = saved.firstFrameRepeat;
    m_lastFrameRepeat = saved.lastFrameRepeat;
    m_frameRate = saved.frameRate;
    m_cycle = saved.cycle;
    Exchange(false);
    EnableForType();
}

bool HYSaveAnimDlg::Exchange(bool save)
{
    PZDataExchange exchange(*this, save);
    exchange.ListIndex(FileTypeList, m_fileType);
    exchange.Text(FileNameEdit, m_fileName);
    exchange.Int(XSizeEdit, m_xSize, -1, 10000);
    exchange.Int(YSizeEdit, m_ySize, -1, 10000);
    exchange.Check(UseViewSizeCheck, m_useViewSize);
    exchange.Int(LoopsEdit, m_loops);
    exchange.Check(LoopForeverCheck, m_loopForever);
    exchange.Check(TransparentCheck, m_transparent);
    exchange.Int(FrameRepeatEdit, m_frameRepeat, 1, 100);
    exchange.Int(FirstFrameRepeatEdit, m_firstFrameRepeat, 0, 100);
    exchange.Int(LastFrameRepeatEdit, m_lastFrameRepeat, 0, 100);
    exchange.Float(FrameRateEdit, m_frameRate, -1.0, 100.0);
    exchange.Check(CycleCheck, m_cycle);
    return !exchange.Failed();
}

void HYSaveAnimDlg::EnableForType()
{
    const bool gif = m_fileType == 0;
    EnableControl(XSizeEdit, !m_useViewSize);
    EnableControl(YSizeEdit, !m_useViewSize);
    EnableControl(LoopsEdit, gif && !m_loopForever);
    EnableControl(LoopForeverCheck, gif);
    EnableControl(TransparentCheck, gif);
}

void HYSaveAnimDlg::TypeChanged(int index)
{
    m_fileType = index;
    EnableForType();
    PZString name = GetControlText(FileNameEdit);
    // Only an extension the name has is replaced: a name without one is the user's to finish.
    const char* extension = GetAnimationFileTypeExtension(index);
    const PZString typed = PZGetFileExtension(name);
    if (!name.IsEmpty() && extension && !typed.IsEmpty())
    {
        // The type's own extension in any case is kept as typed ("anim.gif" stays "anim.gif").
        if (typed.ToUpper() == ~PZString(extension).ToUpper())
            return;
        PZSetFileExtension(name, PZString(extension), true);
        SetControlText(FileNameEdit, name);
    }
}

void HYSaveAnimDlg::Browse()
{
    PZYarroShellLink* link = GetShellLink();
    if (!link)
        return;
    int filterIndex = FindControl<QComboBox>(FileTypeList)->currentIndex() + 1;
    const PZString path = link->AskFileName(true, PZString("Save animation"), PZString(kAnimationFilter),
                                            GetControlText(FileNameEdit), filterIndex, false);
    if (path.IsBlank())
        return;
    m_fileName = path;
    SetControlText(FileNameEdit, path);
}

void HYSaveAnimDlg::LoopForeverClicked()
{
    m_loopForever = FindControl<QCheckBox>(LoopForeverCheck)->isChecked();
    int typed = 0;
    if (ReadDecimalInt(GetControlText(LoopsEdit), typed))
        m_loops = typed;
    if (m_loopForever)
        m_loops = 0;
    else if (m_loops <= 0)
    {
        const int saved = GetAnimationSaveSettings().loops;
        m_loops = saved > 0 ? saved : 1;
    }
    EnableForType();
    SetControlText(LoopsEdit, PZString::FromFormat("%d", m_loops));
}

void HYSaveAnimDlg::UseViewSizeClicked()
{
    m_useViewSize = FindControl<QCheckBox>(UseViewSizeCheck)->isChecked();
    int viewWidth = 0, viewHeight = 0;
    GetViewSize(viewWidth, viewHeight);
    int typed = 0;
    if (ReadDecimalInt(GetControlText(XSizeEdit), typed))
        m_xSize = typed;
    if (ReadDecimalInt(GetControlText(YSizeEdit), typed))
        m_ySize = typed;
    if (m_useViewSize)
    {
        m_xSize = viewWidth;
        m_ySize = viewHeight;
    }
    else
    {
        const AnimationSaveSettings& saved = GetAnimationSaveSettings();
        if (m_xSize <= 0)
            m_xSize = saved.imageWidth > 0 ? saved.imageWidth : viewWidth;
        if (m_ySize <= 0)
            m_ySize = saved.imageHeight > 0 ? saved.imageHeight : viewHeight;
    }
    EnableForType();
    SetControlText(XSizeEdit, PZString::FromFormat("%d", m_xSize));
    SetControlText(YSizeEdit, PZString::FromFormat("%d", m_ySize));
}

void HYSaveAnimDlg::Accept()
{
    if (!Exchange(true))
        return;
    if (m_fileName.IsEmpty())
    {
        MessageBox(PZString("Please specify file name"), GetProgramName(), kPZBoxOK, kPZIconNone);
        return;
    }
    // A name typed (or chosen) with one of the types' extensions is saved as that type: a film
    // written under ".gif" is no GIF a reader could open.
    const PZString typed = PZGetFileExtension(PZGetFileName(m_fileName, true)).ToUpper();
    for (int type = 0; type < kAnimationFileTypeCount && !typed.IsEmpty(); ++type)
        if (const char* extension = GetAnimationFileTypeExtension(type);
            extension && typed == ~PZString(extension).ToUpper())
        {
            m_fileType = type;
            FindControl<QComboBox>(FileTypeList)->setCurrentIndex(type);
            EnableForType();
        }
    if (CommandSession* session = GetCommandSession())
    {
        AnimationCommands& animation = session->animation;
        if (m_useViewSize)
            animation.AnimationSaveSize(-1, -1);
        else
            animation.AnimationSaveSize(m_xSize, m_ySize);
        animation.AnimationSaveCycle(&m_cycle);
        animation.AnimationSaveFrameRepeat(m_frameRepeat, m_firstFrameRepeat, m_lastFrameRepeat);
        animation.AnimationSaveFrameRate(m_frameRate);
        if (m_fileType == 0)
        {
            animation.AnimationSaveTransparent(&m_transparent);
            animation.AnimationSaveLoops(m_loopForever ? -1 : m_loops);
        }
    }
    done(1);
}

int RunSaveAnimation(QWidget* parent)
{
    PZYarroShellLink* link = GetShellLink();
    for (;;)
    {
        HYSaveAnimDlg dialog(parent);
        if (dialog.DoModal() != 1)
            return -1;
        if (dialog.m_fileType == 0 || dialog.m_fileType == 1)
        {
            CommandSession* session = GetCommandSession();
            const int result = !session ? 1
                               : dialog.m_fileType == 0 ? session->animation.AnimationSaveGif(dialog.m_fileName)
                                                        : session->animation.AnimationSaveAvi(dialog.m_fileName);
            if (result != 0 && link)
                link->AskMessageBox(PZString("Error saving file") + hesko::fileio::WriteFailureEnding(".").c_str(),
                                    PZString("Error"), kPZBoxOK, kPZIconError);
            return result;
        }
        if (link)
            link->AskMessageBox(PZString("Please select one of the available file types."), PZString("Error"),
                                kPZBoxOK, kPZIconNone);
        else
            return -1;
    }
}
