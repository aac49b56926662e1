#pragma once

// A page whose first drawing makes many kept pictures (card frames, avatar pairs) readies them
// before it is first drawn, a part a turn, while it waits under the page in view drawing nothing:
// made in the drawing's own turn, they made it the longest turn of the page's coming.

class ReadiesFirstDrawing {
public:
    // Readies the next part, if one is left; whether it did.
    virtual bool readyNextPart() = 0;

protected:
    ReadiesFirstDrawing() = default;
    ReadiesFirstDrawing(const ReadiesFirstDrawing&) = default;
    ReadiesFirstDrawing& operator=(const ReadiesFirstDrawing&) = default;
    ~ReadiesFirstDrawing() = default;
};

class QWidget;

namespace FirstDrawing {

// Draws the widget as it would be drawn on screen, at its window's pixel ratio, into a picture that
// is then thrown away: what its drawing keeps is made.
void drawAside(QWidget& widget);

} // namespace FirstDrawing
