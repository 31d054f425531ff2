// The frame around one view widget of a viewport layout: green while its view is the active one,
// grey otherwise. A colour change touches only the frame; the OpenGL picture inside is not
// repainted (its updates are held off while the palette changes).
#pragma once

#include <QColor>
#include <QFrame>

class PZQAPIViewWidget;
class QHBoxLayout;

class PZQVPWidgetContainer : public QFrame
{
    Q_OBJECT
public:
    explicit PZQVPWidgetContainer(QWidget* parent = nullptr, const char* name = nullptr);

    PZQAPIViewWidget* GetViewWidget() const { return m_viewWidget; }
    bool IsActive() const { return m_active; }
    bool IsFrameShown() const { return m_showFrame; }
    const QColor& GetActiveColor() const { return m_activeColor; }
    const QColor& GetInactiveColor() const { return m_inactiveColor; }

    // Active when the widget's view is the view manager's active view.
    virtual void Refresh(bool force);
    virtual void SetActive(bool active, bool force);

protected:
    bool event(QEvent* event) override;

private:
    PZQAPIViewWidget* m_viewWidget = nullptr;
    QHBoxLayout* m_layout = nullptr;
    bool m_active = false;
    bool m_showFrame = true;
    int m_frameWidth = 2;
    QColor m_activeColor{105, 255, 105};
    QColor m_inactiveColor{100, 100, 100};
};
