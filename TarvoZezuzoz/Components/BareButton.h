#pragma once

// A push button that draws nothing of its own and is as small as what its layout holds allows: the
// children it places show what it does, each in its own colours. A style sheet would do the same
// but fix those children's palettes to the scheme it was applied in.

#include <QLayout>
#include <QPushButton>

class BareButton final : public QPushButton {
public:
    explicit BareButton(QWidget* parent = nullptr) : QPushButton(parent) { setFlat(true); }

    QSize sizeHint() const override { return layout() ? layout()->minimumSize() : QPushButton::sizeHint(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {}
};
