// The 1008 edition, this build's: the media hint with the product's texts and pictures, the
// "Yarro" navigation profile and the default application hint (every feature switch off). One
// static instance of each registers itself while static objects are constructed; this file is
// linked whole into the program and the tests, so the linker never drops them.
#pragma once

#include "viewer/app/LVUIHintRegistry.h"

#include <QObject>

class LVUIMediaHintHesk : public QObject, public LVUIMediaHint
{
    Q_OBJECT

public:
    LVUIMediaHintHesk();

    QIcon GetWindowIcon() override;
    QIcon GetApplicationIcon() override;
    QPixmap GetAboutLogo() override;
    QString GetApplicationTitle() override;
    QString GetVersionText() override;
    QString GetAboutText() override;
    QPixmap GetBrandLogo() override;
    QString GetPhone() override { return QString(); }
    QString GetFax() override { return QString(); }
    QString GetMessengerLink() override { return QString(); }
    QString GetMailLink() override { return QString(); }
    QString GetWebLink() override { return QString(); }
    QString GetExtraLine1() override { return QString(); }
    QString GetExtraLine2() override { return QString(); }
    QString GetExtraLine3() override { return QString(); }
    QString GetLegalNotice() override;
    QString GetStartLogo() override;
    QString GetHelpFile() override;
    QString GetOrganizationName() override;
    QString GetApplicationName() override;
};

// Left selects whatever the modifiers; right rotates, with Shift zooms, with Control pans;
// Control alone selects.
class LVUIInputHintHesk : public LVUIInputHint
{
public:
    LVUIInputHintHesk();

    QString GetName() override;
    LVUIMouseActions MapMouseEvent(QMouseEvent* event) override;
    // Exactly Control or exactly Shift.
    bool IsModifierSignificant(QInputEvent* event) override;
};

// Every switch off; shared by the editions that offer none of the features.
class LVUIDefaultApplicationHint : public LVUIApplicationHint
{
public:
    LVUIDefaultApplicationHint();
};
