// "Save animation": the modal dialog with the file, type (animated GIF or AVI film), size, loop,
// frame repeat and frame rate of an animation save. It starts from the program-wide save
// settings and on OK stores its choices there through the "animation save..." setting
// commands. RunSaveAnimation is the menu's work: the dialog, then "animation savegif" or
// "animation saveavi", again while no file type is chosen.
#pragma once

#include "API/core/PZOString.h"
#include "postprocessor/dialogs/PZDialog.h"

class HYSaveAnimDlg : public PZDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        FileTypeList = 1003,
        FileNameEdit = 1251,
        BrowseButton = 1010,
        XSizeEdit = 1262,
        YSizeEdit = 1016,
        UseViewSizeCheck = 1018,
        FrameRepeatEdit = 1263,
        FirstFrameRepeatEdit = 1264,
        LastFrameRepeatEdit = 1265,
        FrameRateEdit = 1266,
        LoopsEdit = 1267,
        LoopForeverCheck = 1020,
        CycleCheck = 1019,
        TransparentCheck = 1021,
    };

    explicit HYSaveAnimDlg(QWidget* owner = nullptr);

    int m_fileType = -1;   // 0 animated GIF, 1 AVI film, -1 none chosen
    PZString m_fileName;
    int m_xSize = 0;
    int m_ySize = 0;
    bool m_useViewSize = false;
    int m_loops = 0;
    bool m_loopForever = false;
    bool m_transparent = false;
    int m_frameRepeat = 1;
    int m_firstFrameRepeat = 0;
    int m_lastFrameRepeat = 0;
    float m_frameRate = 20.0f;
    bool m_cycle = false;

protected:
    // The first showing takes the save settings and the active view's size.
    void showEvent(QShowEvent* event) override;

private:
    bool Exchange(bool save);
    void EnableForType();
    void TypeChanged(int index);
    void Browse();
    void LoopForeverClicked();
    void UseViewSizeClicked();
    void Accept();
    void GetViewSize(int& width, int& height) const;

    bool m_filled = false;
};

// The save command's result; -1 when the dialog was cancelled.
int RunSaveAnimation(QWidget* parent);
