#pragma once

// The close button of a dark viewer's bar (the lightbox, the diagram viewer): a bold white cross
// centred on a faint white disc, whatever the appearance, since the bar it sits on is always dark.

#include <QAbstractButton>

class DiscCloseButton final : public QAbstractButton {
public:
    explicit DiscCloseButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
