// The "About" dialog of the Help menu: the running edition's name, version, logos, partner
// notice, contact rows and legal notice from its branding hint, with rows the edition has
// nothing for hidden. Details closes it and opens the system details of the active view.
#pragma once

#include "ui_LVAboutBox_base.h"

#include <QDialog>

class PZRenderContext;

class LVAboutBox : public QDialog, public Ui::LVAboutBox_base
{
    Q_OBJECT

public:
    LVAboutBox(QWidget* parent, Qt::WindowFlags flags);

public slots:
    // Opens "mailto:" links with the desktop's mail program; other links are ignored.
    void slotEMailLinkActivated(const QString& link);
    void slotShowSystemDetailsDialog();

protected:
    // The render context of the active view, null when no view has one.
    virtual PZRenderContext* activeRenderContext() const;
};
