// The image export dialog: the output file, the image size (optionally locked to the aspect ratio
// of what is exported), the views' own colours or two chosen ones, the format (which sets the
// file name's extension) and the active view or the whole layout. OK renders off screen and
// writes the file; the format written follows the file name's extension. The file field always
// shows a whole path (a proposed or typed name lies in the current folder), OK asks before an
// existing file is replaced, and a written file is confirmed with its path and size.
#pragma once

#include "ui_LVImageExportDialog_base.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>

class LVViewports;

class LVImageExportDialog : public QDialog, public Ui::LVImageExportDialog_base
{
    Q_OBJECT

public:
    // The toolkit's save-file and colour dialogs, replaceable so that tests can answer them.
    struct Choosers
    {
        // The chosen name, empty for Cancel. The dialog asks about overwriting itself.
        std::function<QString(QWidget* parent, const QString& caption, const QString& start, const QString& filters,
                              QString* selectedFilter)>
            saveFileName;
        // The chosen colour, invalid for Cancel.
        std::function<QColor(const QColor& initial, QWidget* parent)> colour;
    };

    LVImageExportDialog(LVViewports* viewports, const QString& fileName, QWidget* parent, Qt::WindowFlags flags);

    // Empty members bring the toolkit's dialogs back.
    static void setChoosers(Choosers choosers);

    static constexpr const char* kBackgroundProperty = "export_background_color";
    static constexpr const char* kTextProperty = "export_text_color";

    // Makes the file name whole and asks before an existing file is replaced (No keeps the
    // dialog open), then closes the dialog as accepted.
    void accept() override;

public slots:
    void slotFinished(int result);
    void slotSpbWidthChanged(int width);
    void slotSpbHeightChanged(int height);
    void slotResetButtonClicked();
    void slotFileButtonClicked();
    void slotCmbImageFormatCurrentIndexChanged(const QString& format);
    void slotChbUseCurrentColorChanged(int state);
    void slotBackgroundColorButtonClicked();
    void slotTextColorButtonClicked();

private:
    void initialize(const QString& fileName);
    void setSwatch(QPushButton* button, const char* property);
    void pickColour(QPushButton* button, const char* property);

    LVViewports* m_pViewports;   // not owned
    float m_fAspectRatio = 1.0f;
    // initialize's own changes of the fields reach no slot.
    bool m_holdSlots = false;
    // The existing file the user already agreed to replace (through "..."): not asked twice.
    QString m_confirmedOverwrite;
};
