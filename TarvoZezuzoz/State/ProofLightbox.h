#pragma once

#include <QImage>
#include <QSizeF>
#include <QUrl>

#include <optional>
#include <string>
#include <variant>

// One proof shown over the whole window.
struct ProofLightbox {
    struct Image {
        QImage image;
        std::string caption;
        // The stored file behind the image, which can be opened outside the app.
        std::optional<std::string> attachment;
        friend bool operator==(const Image&, const Image&) = default;
    };
    struct Video {
        QUrl url;
        std::optional<QImage> poster;
        std::optional<QSizeF> size;
        std::string caption;
        // Where playback starts, in seconds; from the beginning when 0 or less.
        double at = 0;
        friend bool operator==(const Video&, const Video&) = default;
    };
    struct Page {
        std::string html;
        std::string caption;
        bool scripts = false;
        friend bool operator==(const Page&, const Page&) = default;
    };
    // A task diagram's page for the large viewer, built when it was opened (its theme and search fixed then).
    struct Diagram {
        std::string html;
        std::string caption;
        friend bool operator==(const Diagram&, const Diagram&) = default;
    };

    std::variant<Image, Video, Page, Diagram> proof;
    friend bool operator==(const ProofLightbox&, const ProofLightbox&) = default;
};
