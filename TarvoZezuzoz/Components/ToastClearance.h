#pragma once

// The controls that the floating toasts must never cover, such as a page's own picker at the top of
// the page where the toasts float. A control is marked once and stays marked for its life; the
// toast stack reads the marked controls when it places its toasts and places them again whenever
// one of them shows, hides, moves or changes size.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

class ToastClearance final : public QObject {
    Q_OBJECT

public:
    static ToastClearance& shared();
    static void keepClear(QWidget& control);

    // The marked controls still alive, shown or not.
    std::vector<QWidget*> controls() const;

signals:
    // A marked control showed, hid, moved or changed size.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ToastClearance() = default;

    std::vector<QPointer<QWidget>> m_controls;
};
