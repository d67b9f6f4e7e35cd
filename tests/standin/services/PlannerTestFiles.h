/*
 * Builds client, order and vehicle export records as fixed-width strings and writes them to files
 * for the planner to read. The record functions join fields padded by padRight or padZeros, so a
 * field's column depends on the widths of all those before it. writeLines then puts the finished
 * records in a file, one per line.
 */
#pragma once
// Export records written by hand from the layouts' tables, for the planner stand-in's tests.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace korva::planner::test {

inline std::string padRight(const std::string& text, std::size_t width) {
    // Text longer than the width is cut, so the fields after it keep their columns.
    return (text + std::string(width, ' ')).substr(0, width);
}

inline std::string padZeros(const std::string& text, std::size_t width) {
    // Longer text is not cut here: it would shift the rest of the record.
    return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
}

// A REMESSA_CLIENTE record (237 characters).
inline std::string clientRecord(const std::string& code, const std::string& latitude,
                                const std::string& longitude) {
    // Latitude lands in columns 194 to 203 and longitude in 205 to 214.
    std::string line = "10" + padRight(code, 15) + padRight("CLIENTE " + code, 30) +
                       padRight("RUA A1", 50) + padRight("SAO PAULO", 30) + padRight("CENTRO", 30) +
                       padRight("SP", 20) + padRight("01000000", 10) + padRight("", 5) + "0" +
                       padRight(latitude, 10) + " " + padRight(longitude, 10) + " " + "0000" +
                       "0000" + padRight("", 14);
    return line;
}

// A REMESSA_PEDIDO record: 118-character header and one 68-character block per item weight.
inline std::string orderRecord(long long order, const std::string& client,
                               const std::vector<std::string>& itemWeights) {
    // The client takes columns 20 to 34 and the order number 44 to 58; the date between them is
    // split into year, month and day.
    std::string line = std::string(19, ' ') + padRight(client, 15) + "O" + "2026" + "12" + "13" +
                       padZeros(std::to_string(order), 15) + std::string(3, ' ') +
                       padZeros("1", 8) + padRight("REPRESENTANTE", 40) + padZeros("100.00", 9);
    for (const auto& weight : itemWeights)
        line += padRight("P1", 15) + padZeros(weight, 15) + std::string(15, '0') +
                std::string(16, '0') + padZeros("1.00", 7);
    return line;
}

// A REMESSA_VEICULO record (71 characters).
inline std::string vehicleRecord(const std::string& plate, long long code,
                                 const std::string& situation, const std::string& capacity) {
    // The situation is joined without padding, so it must have three characters for the record to
    // keep its 71.
    return padRight(plate, 20) + padZeros(std::to_string(code), 15) + situation +
           padZeros(capacity, 9) + std::string(14, '0') + padZeros("4500", 10);
}

inline void writeLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    // Binary, so that the CR LF below is written as it stands on every platform.
    std::ofstream out(path, std::ios::binary);
    for (const auto& line : lines)
        out << line << "\r\n";
}

} // namespace korva::planner::test
