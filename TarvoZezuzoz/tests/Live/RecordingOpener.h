#pragma once

// Records the files handed to the desktop instead of opening them.

#include <TarvoZezuzoz/Live/ZezuzozFileOpener.h>

#include <QString>

#include <vector>

class RecordingOpener final : public ZezuzozFileOpener {
public:
    void open(const QString& file) override { opened.push_back(file); }
    void reveal(const QString& file) override { revealed.push_back(file); }

    std::vector<QString> opened;
    std::vector<QString> revealed;
};
