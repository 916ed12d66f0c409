#pragma once

#include "schedule/datafile.h"

#include <QDate>
#include <QString>

#include <vector>

namespace schedule {

// A line that the program will not read as its writer most likely meant.
struct Finding {
    int line = 0;    // from 1
    QString message; // one Japanese sentence or two
    friend bool operator==(const Finding &, const Finding &) = default;
};

// Reads the file as a freshly started view and clean-up on today do, and
// reports in line order: a damaged header; bytes that are no character in
// the file's encoding; lines that look like entries
// (their date field holds a digit, "/" or a weekday character) but are shown every
// day or never; dates the calendar rules move; option tokens read as text or
// read otherwise by clean-up; one-off entries clean-up would archive.
// Empty when the file holds none of these.
[[nodiscard]] std::vector<Finding> checkDataFile(const DataFile &file, QDate today);

} // namespace schedule
