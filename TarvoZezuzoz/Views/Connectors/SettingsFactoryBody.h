#pragma once

// The body of a pane that shows the factory's settings, with the faces it shows instead: "Not
// connected" while the app is signed out and, for a pane whose settings an older factory server does
// not send, "Needs a newer server" while the factory has sent none. It switches with the sign-in by
// itself; a pane asks it which face shows before it sets its body's values. It sits below the
// settings area's kit because the connectors' panes, a layer below, are made with it too.

#include <QStackedWidget>
#include <QString>

#include <functional>
#include <optional>

class ZezuzozRecords;

class SettingsFactoryBody final : public QStackedWidget {
    Q_OBJECT

public:
    struct Faces {
        // The faces are named `<name>.notConnected` and `<name>.tooOld`.
        QString name;
        QString notConnected;
        // The too-old face's line, for a pane that has that face.
        std::optional<QString> tooOld = std::nullopt;
    };
    // Whether the factory has sent what the body shows; while it has not, the too-old face shows,
    // or for a pane without one the not-connected face.
    using Sent = std::function<bool()>;
    // How tall the faces are: all as the tallest, or each as it needs, so that a short face is
    // not stretched to the height of a tall one.
    enum class Height {
        tallest,
        shown,
    };

    SettingsFactoryBody(const ZezuzozRecords& factory, const Faces& faces, QWidget* parent, Sent sent = {}, Height height = Height::tallest);

    // Adds the pane's body, after the faces.
    void setBody(QWidget& body);
    // Shows the face the factory calls for: true when that is the body.
    bool showFace();

private:
    void addFace(QWidget& face);

    const ZezuzozRecords& m_factory;
    Sent m_sent;
    Height m_height;
    QWidget* m_notConnected;
    QWidget* m_tooOld = nullptr;
    QWidget* m_body = nullptr;
};
