#pragma once

#include <QWidget>

class LightLayer;

// Light controls that float above every windowed child of a window, the browser views and the
// picture boxes included: a picture that follows a drag stays under the pointer wherever it
// goes. The overlay covers the whole window, takes no mouse events, and is there only while
// one of its controls is visible.
class LightOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit LightOverlay(QWidget &window);

    LightLayer &lights() { return *m_lights; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    LightLayer *m_lights;
};
