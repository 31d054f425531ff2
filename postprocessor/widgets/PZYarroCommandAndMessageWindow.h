// The postprocessor's console: the command and message window docked at the bottom of the main
// window, holding one command entry control. The control's last line is the input line, starting
// with the prompt ">"; every line above it is output: echoed commands in blue, information
// messages in green, errors in red. Enter runs the input line through the active command session
// (a line ending in "\" continues on the next one, joined without a character in between), Up
// and Down browse the last 100 executed lines, Tab completes the command token, a paste runs the
// pasted lines one by one, and the status bar shows the syntax and description of the command
// being typed.
//
// The append functions are where the message output of the command language writes. A mirror
// switch copies every output line to standard output (error lines to standard error), for batch
// runs.
//
// Cost: the control keeps every output line for the life of the window.
#pragma once

#include "API/core/PZOString.h"
#include "postprocessor/shell/PZYarroCommandTarget.h"

#include <QDockWidget>
#include <QPlainTextEdit>

#include <vector>

class PZYarroCmdEditCtrl : public QPlainTextEdit
{
    Q_OBJECT
public:
    static constexpr int kHistorySize = 100;
    static constexpr int kMaxLineLength = 2000;

    explicit PZYarroCmdEditCtrl(QWidget* parent = nullptr);
    ~PZYarroCmdEditCtrl() override;

    // Not owned; null: the active document's command session.
    void SetCommandTarget(PZYarroCommandTarget* target);
    void SetMirrorToStandardStreams(bool on) { m_mirror = on; }
    bool IsMirroringToStandardStreams() const { return m_mirror; }

    // Output: one line in a colour; typed input not yet executed is discarded.
    void AppendColouredLine(const PZString& text, int red, int green, int blue);
    void AppendCommandEcho(const PZString& text);   // blue (0, 0, 200)
    void AppendMessage(const PZString& text);       // green (0, 200, 0)
    void AppendError(const PZString& text);         // red (200, 0, 0), mirrored to standard error

    // The last line, at most 2000 characters, trimmed.
    PZString GetLastLine() const;
    // The last line without its prompt, trimmed: the command text.
    PZString GetInputText() const;
    // The last line becomes the prompt (none while a continuation is pending) and the text.
    void SetInputText(const PZString& text);
    bool IsPromptLine() const;
    // Ends the control with a prompt line unless a continuation is pending.
    void EnsurePromptLine();
    void AddToHistory(const PZString& line);

    const std::vector<PZString>& GetHistory() const { return m_history; }
    int GetHistoryPosition() const { return m_historyPosition; }
    const PZString& GetPendingText() const { return m_pending; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // Pastes by any means (menu, drag and drop) run the pasted lines as Ctrl+V does.
    void insertFromMimeData(const QMimeData* source) override;

private:
    PZYarroCommandTarget& Target();
    void ReplaceLastLine(const QString& text, const QColor& colour);
    void AppendLine(const PZString& text, const QColor& colour, bool isError);
    bool IsCaretOnLastLine() const;
    void MoveCaretToEnd();
    // On the prompt line in front of the ">": just after it.
    void MoveCaretOutOfPrompt();
    void OnEnter();
    void OnTab();
    void OnHistoryKey(bool up);
    void PasteAndExecute(const QString& text);
    void UpdateCommandHint();
    void ExecuteAndRemember(const PZString& line);

    PZYarroCommandTarget* m_target = nullptr;
    std::vector<PZString> m_history;   // oldest first
    int m_historyPosition = 0;         // the entry shown by Up and Down; the count when none
    PZString m_pending = PZString(""); // a continued command collected so far
    bool m_mirror = false;
};

// The dock bar of the console: bar 289, titled "Command and message window", dockable at the
// bottom or the right; its control is 1148.
class PZYarroCommandAndMessageWindow : public QDockWidget
{
    Q_OBJECT
public:
    explicit PZYarroCommandAndMessageWindow(QWidget* parent = nullptr);
    PZYarroCmdEditCtrl* GetCommandEdit() const { return m_edit; }

private:
    PZYarroCmdEditCtrl* m_edit = nullptr;
};
