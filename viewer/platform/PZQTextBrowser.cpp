#include "viewer/platform/PZQTextBrowser.h"

#include "viewer/platform/PZQStringConvert.h"

#include "viewer/platform/PZQWholeFile.h"

#include "platform/fileio/RegularFile.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
PZQTextBrowser::Opener& CurrentOpener()
{
    static PZQTextBrowser::Opener opener;
    return opener;
}

// The files "Show in Web Browser" made, removed as the program ends.
class TemporaryFiles
{
public:
    ~TemporaryFiles()
    {
        for (const std::string& name : m_names)
            unlink(name.c_str());
    }
    // A new empty file "trv<random>.html" in the temporary folder, made exclusively and readable
    // by its owner only; empty when none could be made, with the folder and the reason in error.
    std::string Make(QString& error)
    {
        // $TMPDIR as given: Qt's temporary path is empty for a folder that does not exist, which
        // would put the file at the top of the file system.
        const QByteArray given = qgetenv("TMPDIR");
        const std::string folder = given.isEmpty() ? std::string("/tmp") : given.toStdString();
        std::string pattern = folder + "/trvXXXXXX.html";
        const int fd = mkstemps(pattern.data(), 5);
        if (fd < 0)
        {
            error = QStringLiteral("%1: %2").arg(QString::fromStdString(folder),
                                                 QString::fromStdString(hesko::fileio::OpenFailureText(errno)));
            return std::string();
        }
        close(fd);
        m_names.push_back(pattern);
        return pattern;
    }

private:
    std::vector<std::string> m_names;
};

TemporaryFiles& Temporaries()
{
    static TemporaryFiles files;
    return files;
}
} // namespace

PZQTextBrowser::PZQTextBrowser(QWidget* parent) : QTextBrowser(parent), m_contextMenu(new QMenu(this))
{
    m_contextMenu->addAction(tr("Copy"), this, &QTextEdit::copy);
    m_contextMenu->addAction(tr("Select All"), this, &QTextEdit::selectAll);
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(tr("Save as HTML..."), this, &PZQTextBrowser::slotSaveHTML);
    m_contextMenu->addAction(tr("Show in Web Browser"), this, &PZQTextBrowser::slotShowInBrowser);
}

void PZQTextBrowser::SetOpener(Opener opener)
{
    CurrentOpener() = std::move(opener);
}

bool PZQTextBrowser::WriteHTMLFile(const PZString& fileName, QString* error)
{
    if (fileName.IsEmpty())
        return true;
    // The library string's bytes: the HTML in UTF-8, up to a NUL should the text hold one.
    const PZString html = PZQStringConvert::toPZString(document()->toHtml());
    return PZQWriteWholeFile(PZQStringConvert::toQString(fileName), QByteArray(~html), error);
}

void PZQTextBrowser::ReportSaveFailure(const QString& text)
{
    QMessageBox::critical(this, tr("Error"), text);
}

void PZQTextBrowser::slotSaveHTML()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString name = QFileDialog::getSaveFileName(this, tr("Save Info Window to a HTML file"),
                                                      desktop + QStringLiteral("/Info.html"), QStringLiteral("*.html"));
    QString error;
    if (!name.isEmpty() && !WriteHTMLFile(PZQStringConvert::toPZString(name), &error))
        ReportSaveFailure(tr("Could not save the information as HTML file.\n\n%1").arg(error));
}

void PZQTextBrowser::slotShowInBrowser()
{
    QString error;
    const std::string name = Temporaries().Make(error);
    if (name.empty() || !WriteHTMLFile(PZString(name.c_str()), &error))
    {
        ReportSaveFailure(tr("Could not write the information to a temporary file for the web browser.\n\n%1").arg(error));
        return;
    }
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(name));
    if (CurrentOpener())
        CurrentOpener()(url);
    else
        QDesktopServices::openUrl(url);
}

void PZQTextBrowser::contextMenuEvent(QContextMenuEvent* event)
{
    m_contextMenu->popup(event->globalPos());
    event->accept();
}
