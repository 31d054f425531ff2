#include "postprocessor/widgets/PZYarroCommandAndMessageWindow.h"

#include "postprocessor/widgets/PZYarroStatusBar.h"

#include "postprocessor/commands/ActiveSessionTarget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <cstdio>

namespace {

const QColor kEchoColour(0, 0, 200);
const QColor kMessageColour(0, 200, 0);
const QColor kErrorColour(200, 0, 0);
const QColor kInputColour(0, 0, 0);

QString ToQString(const PZString& text) { return QString::fromUtf8(~text); }
PZString FromQString(const QString& text) { return PZString(text.toUtf8().constData()); }

PZString Trimmed(const PZString& text)
{
    PZString copy(text);
    copy.Trim();
    return copy;
}

bool EndsWithBackslash(const PZString& text)
{
    const int length = text.GetLength();
    return length > 0 && (~text)[length - 1] == '\\';
}

}  // namespace

PZYarroCmdEditCtrl::PZYarroCmdEditCtrl(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("1148"));
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

PZYarroCmdEditCtrl::~PZYarroCmdEditCtrl() = default;

void PZYarroCmdEditCtrl::SetCommandTarget(PZYarroCommandTarget* target) { m_target = target; }

PZYarroCommandTarget& PZYarroCmdEditCtrl::Target() { return m_target ? *m_target : GetActiveSessionCommandTarget(); }

// --- input line ---

PZString PZYarroCmdEditCtrl::GetLastLine() const
{
    return Trimmed(FromQString(document()->lastBlock().text().left(kMaxLineLength)));
}

PZString PZYarroCmdEditCtrl::GetInputText() const
{
    QString line = document()->lastBlock().text().left(kMaxLineLength);
    if (line.startsWith(QLatin1Char('>')))
        line[0] = QLatin1Char(' ');
    return Trimmed(FromQString(line));
}

void PZYarroCmdEditCtrl::ReplaceLastLine(const QString& text, const QColor& colour)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(colour);
    cursor.insertText(text, format);
    MoveCaretToEnd();
}

void PZYarroCmdEditCtrl::MoveCaretToEnd()
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
}

void PZYarroCmdEditCtrl::SetInputText(const PZString& text)
{
    const QString prefix = m_pending.IsEmpty() ? QStringLiteral(">") : QString();
    ReplaceLastLine(prefix + ToQString(Trimmed(text)), kInputColour);
}

bool PZYarroCmdEditCtrl::IsPromptLine() const
{
    const PZString line = GetLastLine();
    return !line.IsBlank() && (~line)[0] == '>';
}

void PZYarroCmdEditCtrl::EnsurePromptLine()
{
    if (!m_pending.IsEmpty())
        return;
    const QString line = document()->lastBlock().text();
    if (line.startsWith(QLatin1Char('>')))
        return;
    const QString text = line.trimmed();
    ReplaceLastLine(text + (text.isEmpty() ? QString() : QStringLiteral("\n")) + QLatin1Char('>'), kInputColour);
}

bool PZYarroCmdEditCtrl::IsCaretOnLastLine() const
{
    return textCursor().block() == document()->lastBlock() &&
           (!textCursor().hasSelection() || textCursor().selectionStart() >= document()->lastBlock().position());
}

// --- output ---

void PZYarroCmdEditCtrl::AppendLine(const PZString& text, const QColor& colour, bool isError)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (IsPromptLine())
    {
        // The output takes the place of the prompt; what was typed after it is discarded.
        SetInputText(PZString(""));
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    }
    QTextCharFormat format;
    format.setForeground(colour);
    cursor.insertText(ToQString(text) + QLatin1Char('\n'), format);
    MoveCaretToEnd();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    if (m_mirror)
    {
        std::FILE* stream = isError ? stderr : stdout;
        std::fprintf(stream, "%s\n", ~text);
        std::fflush(stream);
    }
}

void PZYarroCmdEditCtrl::AppendColouredLine(const PZString& text, int red, int green, int blue)
{
    AppendLine(text, QColor(red & 255, green & 255, blue & 255), false);
}

void PZYarroCmdEditCtrl::AppendCommandEcho(const PZString& text) { AppendLine(text, kEchoColour, false); }

void PZYarroCmdEditCtrl::AppendMessage(const PZString& text) { AppendLine(text, kMessageColour, false); }

void PZYarroCmdEditCtrl::AppendError(const PZString& text) { AppendLine(text, kErrorColour, true); }

// --- history ---

void PZYarroCmdEditCtrl::AddToHistory(const PZString& line)
{
    const int count = int(m_history.size());
    if (m_historyPosition < count)
        return;   // an entry is being shown
    const PZString entry = Trimmed(line);
    if (entry.IsBlank())
        return;
    if (count >= kHistorySize)
        m_history.erase(m_history.begin());
    m_history.push_back(entry);
    m_historyPosition = int(m_history.size());
}

void PZYarroCmdEditCtrl::OnHistoryKey(bool up)
{
    const int count = int(m_history.size());
    if (count == 0)
        return;
    m_historyPosition = std::max(0, m_historyPosition + (up ? -1 : 1));
    if (m_historyPosition >= count)
    {
        m_historyPosition = count;
        SetInputText(PZString(""));
    }
    else
        SetInputText(m_history[size_t(m_historyPosition)]);
}

// --- keys ---

void PZYarroCmdEditCtrl::ExecuteAndRemember(const PZString& line)
{
    Target().ExecuteCommandLine(PZString(line));
    m_historyPosition = int(m_history.size());
    AddToHistory(line);
}

void PZYarroCmdEditCtrl::OnEnter()
{
    const PZString input = GetInputText();
    if (input.IsBlank())
    {
        if (m_pending.IsEmpty())
        {
            SetInputText(PZString(""));
            SetStatusText(PZString("Ready"));
            setFocus();
            return;
        }
        if (EndsWithBackslash(m_pending))
            m_pending.Truncate(m_pending.GetLength() - 1);
    }
    m_pending += input;
    SetInputText(PZString(""));
    if (m_pending.IsBlank())
    {
        m_pending = "";
        SetInputText(PZString(""));
        setFocus();
        return;
    }
    AppendCommandEcho(m_pending);
    if (EndsWithBackslash(m_pending))
    {
        // The next line continues the command; its input line has no prompt.
        m_pending.Truncate(m_pending.GetLength() - 1);
        setFocus();
        return;
    }
    const PZString line = m_pending;
    m_pending = "";
    ExecuteAndRemember(line);
    SetInputText(PZString(""));
    SetStatusText(PZString("Ready"));
    setFocus();
}

void PZYarroCmdEditCtrl::OnTab()
{
    const PZString input = GetInputText();
    if (!m_pending.IsEmpty() || input.IsBlank())
        return;
    PZString completion;
    const int result = Target().CompleteToken(input, completion);
    SetInputText(result != -1 ? completion : input);
}

void PZYarroCmdEditCtrl::PasteAndExecute(const QString& clipboardText)
{
    if (clipboardText.isEmpty())
        return;
    // Continued lines become one line; pasted text may end its lines in CR LF or LF alike.
    QString text = clipboardText;
    text.replace(QStringLiteral("\\\r\n"), QString());
    text.replace(QStringLiteral("\\\n"), QString());
    const QStringList pieces = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
    {
        QString piece = pieces[i];
        if (piece.endsWith(QLatin1Char('\r')))
            piece.chop(1);
        const PZString line = FromQString(piece);
        AppendCommandEcho(line);
        ExecuteAndRemember(line);
    }
    const QString remainder = pieces.back();
    if (!remainder.isEmpty())
        SetInputText(FromQString(remainder));
    else
        EnsurePromptLine();
}

void PZYarroCmdEditCtrl::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText())
        PasteAndExecute(source->text());
}

void PZYarroCmdEditCtrl::UpdateCommandHint()
{
    const QStringList words = ToQString(GetInputText()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString first = words.value(0), second = words.value(1);
    PZString completion;
    int result = Target().CompleteToken(FromQString((first + QLatin1Char(' ') + second).trimmed()), completion);
    if (result < 0)
        result = Target().CompleteToken(FromQString(first), completion);
    PZString syntax, description;
    if (result >= 0 && Target().GetLastMatchHelp(syntax, description))
        SetStatusText(completion + " " + syntax + " --- " + description);
    else
        SetStatusText(PZString("Ready"));
}

void PZYarroCmdEditCtrl::keyPressEvent(QKeyEvent* event)
{
    // Copying and selecting leave the text as it is.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll))
    {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // A selection reaching into the output is given up: keys only ever edit the input line.
    if (textCursor().hasSelection() && textCursor().selectionStart() < document()->lastBlock().position())
        MoveCaretToEnd();
    EnsurePromptLine();
    if (event->matches(QKeySequence::Paste))
    {
        PasteAndExecute(QGuiApplication::clipboard()->text());
        return;
    }
    switch (event->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter: OnEnter(); return;
    case Qt::Key_Tab: OnTab(); return;
    case Qt::Key_Up:
    case Qt::Key_Down: OnHistoryKey(event->key() == Qt::Key_Up); return;
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    {
        const bool onLastLine = IsCaretOnLastLine();
        if (!onLastLine && event->key() == Qt::Key_Backspace)
        {
            SetInputText(GetInputText());
            return;
        }
        const QString line = document()->lastBlock().text();
        const bool atPrompt = line.startsWith(QLatin1Char('>')) && onLastLine && textCursor().positionInBlock() <= 1;
        if (line.trimmed().isEmpty() || line == QStringLiteral(">") || atPrompt)
            return;
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    default:
    {
        // A click puts the caret anywhere: into the output above, or in front of the prompt. A
        // key that types goes to the input line all the same (its end, or just after the
        // prompt), so no typed character is lost and none lands before the ">".
        const bool types = !event->text().isEmpty() && event->text().at(0).isPrint();
        if (IsCaretOnLastLine())
        {
            MoveCaretOutOfPrompt();
            QPlainTextEdit::keyPressEvent(event);
        }
        else if (types)
        {
            MoveCaretToEnd();
            QPlainTextEdit::keyPressEvent(event);
        }
        else
            SetInputText(GetInputText());
    }
    }
}

void PZYarroCmdEditCtrl::MoveCaretOutOfPrompt()
{
    const QString line = document()->lastBlock().text();
    QTextCursor cursor = textCursor();
    if (m_pending.IsEmpty() && line.startsWith(QLatin1Char('>')) && !cursor.hasSelection() &&
        cursor.positionInBlock() < 1)
    {
        cursor.setPosition(document()->lastBlock().position() + 1);
        setTextCursor(cursor);
    }
}

void PZYarroCmdEditCtrl::keyReleaseEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab)
        return;
    if (m_pending.IsEmpty())
        UpdateCommandHint();
    QPlainTextEdit::keyReleaseEvent(event);
}

void PZYarroCmdEditCtrl::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    // Text typed on a continuation line (which has no prompt) is kept.
    const QString line = document()->lastBlock().text();
    if (line.trimmed().isEmpty() || (m_pending.IsEmpty() && !line.startsWith(QLatin1Char('>'))))
        SetInputText(PZString(""));
}

PZYarroCommandAndMessageWindow::PZYarroCommandAndMessageWindow(QWidget* parent)
    : QDockWidget(QStringLiteral("Command and message window"), parent)
{
    setObjectName(QStringLiteral("289"));
    setAllowedAreas(Qt::BottomDockWidgetArea | Qt::RightDockWidgetArea);
    m_edit = new PZYarroCmdEditCtrl(this);
    setWidget(m_edit);
}
