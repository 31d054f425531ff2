// The panels' HTML pages: the platform's text browser whose text Ctrl+plus and Ctrl+minus make
// larger or smaller by a point; other keys go to the parent, so the page does not scroll by keys.
#pragma once

#include "viewer/platform/PZQTextBrowser.h"

class LVTextBrowser : public PZQTextBrowser
{
    Q_OBJECT

public:
    explicit LVTextBrowser(QWidget* parent = nullptr);

signals:
    // True when the text grew.
    void signalZoomedByKey(bool zoomedIn);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Through the application's error box, as the other failed writes are.
    void ReportSaveFailure(const QString& text) override;
};
