#pragma once

// Avatars side by side that overlap by a fraction of their size, later ones drawn over earlier ones.
// The shared layout of the avatar pair and the facepile.

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>

#include <QWidget>

#include <vector>

class AvatarRow : public QWidget {
    Q_OBJECT

public:
    const std::vector<AgentAvatar*>& avatars() const { return m_avatars; }
    QSize sizeHint() const override;

    // How far from the row's left edge the avatar at `index` starts.
    static int offsetOf(std::size_t index, double size, double overlap);

protected:
    // `overlap` is the fraction of the size by which neighbours overlap.
    AvatarRow(double size, double overlap, QWidget* parent);
    void add(AgentAvatar* avatar);

private:
    void place();

    double m_size;
    double m_overlap;
    std::vector<AgentAvatar*> m_avatars;
};
