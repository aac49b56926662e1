#pragma once

// The texts a list's rows cut short as they were painted, each with where it was drawn, so that the
// pointer resting on a cut text reads it whole. A delegate fits its row's texts through `fitted` and
// answers the view's tooltip events with `showWhole`.

#include <QFont>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <map>
#include <vector>

class QAbstractItemView;
class QHelpEvent;

class CutTexts {
public:
    // What one row cut, as it paints: the texts it fits go through `fitted`.
    class Row {
    public:
        // `text` whole when it fits `box` (where the row paints it) in `font`, else cut where
        // `mode` says, the whole text kept for the pointer.
        QString fitted(const QRectF& box, const QFont& font, const QString& text, Qt::TextElideMode mode = Qt::ElideRight);
        // Keeps `whole` for a text that something else cut short in `box`.
        void keep(const QRectF& box, const QString& whole);

    private:
        friend class CutTexts;
        struct Cut {
            QRectF box;
            QString whole;
        };
        // Where the row was painted: its cuts are kept relative to it, as a list moves rows it
        // scrolls without painting them again.
        QPointF m_origin;
        std::vector<Cut> m_cuts;
    };

    // The row `index` starts painting anew in `rect`: what it cut before no longer holds.
    Row& begin(const QModelIndex& index, const QRect& rect);
    // Over a cut text of the row now shown in `rect`, shows the text whole and returns true.
    bool showWhole(const QHelpEvent& event, QAbstractItemView& view, const QModelIndex& index, const QRect& rect) const;

private:
    std::map<QPersistentModelIndex, Row> m_rows;
};
