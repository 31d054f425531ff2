// The base of the viewer's information browser: a read-only HTML view whose context menu copies,
// selects all, saves the HTML to a file and shows it in the system's web browser. The HTML is
// the document's own, in UTF-8 as its charset declaration says. "Show in Web Browser" writes a
// private temporary file (made exclusively under $TMPDIR) that is removed when the program ends.
// A failed "Save as HTML..." or temporary file is reported to the user with the file and the
// reason; the old file stays whole (the whole-file writer's rule).
#pragma once

#include "API/core/PZOString.h"

#include <QTextBrowser>
#include <QUrl>

#include <functional>

class QMenu;

class PZQTextBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    // Opens a file in the system's default viewer; tests put their own in its place.
    using Opener = std::function<bool(const QUrl&)>;

    explicit PZQTextBrowser(QWidget* parent = nullptr);

    // An empty name does nothing and succeeds; a failed write leaves an old file whole and puts
    // the file and the reason in error (when given).
    bool WriteHTMLFile(const PZString& fileName, QString* error = nullptr);
    QMenu* GetContextMenu() const { return m_contextMenu; }

    // Null puts the system's opener back.
    static void SetOpener(Opener opener);

public slots:
    void slotSaveHTML();
    void slotShowInBrowser();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Tells the user that a file could not be written; here a plain critical box, the application's browser
    // sends it through its own message boxes.
    virtual void ReportSaveFailure(const QString& text);

private:
    QMenu* m_contextMenu;
};
