/*
 * Builds a cursor file in memory from a character picture. The parts are appended strictly in file
 * order: directory, entry, info header, colour table, colour rows, mask rows and padding. Sizes
 * and offsets are written before the data they describe, so a change to the picture's size or
 * depth must be carried through all of them.
 */
#include "Orvex/Graphics/GUI/OpenHandCursor.h"

#include <cstddef>

namespace Orvex::GUI
{

namespace
{

// '#' black, '.' white, ' ' transparent.
constexpr const char* kOpenHandPicture[32] = {
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "               ##               ",
    "           ## #..###            ",
    "          #..##..#..#           ",
    "          #..##..#..# #         ",
    "           #..#..#..##.#        ",
    "           #..#..#..#..#        ",
    "         ## #.......#..#        ",
    "        #..##..........#        ",
    "        #...#.........#         ",
    "         #............#         ",
    "          #...........#         ",
    "          #..........#          ",
    "           #.........#          ",
    "            #........#          ",
    "            #.......#           ",
    "             #......#           ",
    "             #......#           ",
    "              ######            ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                "
};

// Low byte first, whatever the byte order of the host.
void PutHandLE16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutHandLE32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    PutHandLE16(out, value & 0xFFFF);
    PutHandLE16(out, value >> 16);
}

} // namespace

std::vector<std::uint8_t> BuildOpenHandCursorFile()
{
    constexpr std::uint32_t kSide = 32;
    // Header, two colour entries and two bit planes of 32 rows by 4 bytes: 40 + 8 + 256 = 304. The
    // final padding is not counted.
    constexpr std::uint32_t kImageBytes = 40 + 8 + 2 * kSide * 4;
    std::vector<std::uint8_t> file;
    file.reserve(328);
    // Directory: reserved, type 2 (cursor), one entry.
    PutHandLE16(file, 0);
    PutHandLE16(file, 2);
    PutHandLE16(file, 1);
    // Entry: 32 x 32, two colours, hot spot (15, 15), the image after it.
    file.push_back(kSide);
    file.push_back(kSide);
    file.push_back(2);
    file.push_back(0);
    PutHandLE16(file, 15);
    PutHandLE16(file, 15);
    PutHandLE32(file, kImageBytes);
    // The image offset: 6 directory bytes plus one 16-byte entry.
    PutHandLE32(file, 22);
    // Info header: the height counts the colour rows and the mask rows.
    PutHandLE32(file, 40);
    PutHandLE32(file, kSide);
    PutHandLE32(file, 2 * kSide);
    PutHandLE16(file, 1);
    PutHandLE16(file, 1);
    // These 24 bytes complete the 40 that the header declares.
    for (int i = 0; i < 6; ++i)
        PutHandLE32(file, 0);
    // Colour table: black, white.
    PutHandLE32(file, 0x00000000);
    PutHandLE32(file, 0x00FFFFFF);
    // Colour rows, then mask rows, both bottom-up.
    for (int pass = 0; pass < 2; ++pass)
    {
        // The decrement inside the test lets the unsigned counter visit 31 down to 0 without
        // wrapping.
        for (std::uint32_t row = kSide; row-- > 0;)
        {
            const char* line = kOpenHandPicture[row];
            for (std::uint32_t byte = 0; byte < kSide / 8; ++byte)
            {
                std::uint8_t bits = 0;
                for (std::uint32_t bit = 0; bit < 8; ++bit)
                {
                    const char c = line[byte * 8 + bit];
                    // White sets the colour bit, transparent sets the mask bit, and black sets
                    // neither.
                    const bool set = pass == 0 ? c == '.' : c == ' ';
                    // The leftmost pixel takes the highest bit. Picture row 6, black only in
                    // columns 15 and 16, gives the mask bytes FF FE 7F FF. Four bytes a row
                    // already meet the bitmap's 4-byte row alignment.
                    bits = static_cast<std::uint8_t>(bits | (set ? 0x80u >> bit : 0u));
                }
                file.push_back(bits);
            }
        }
    }
    // 22 + 304 makes 326 bytes, so two zero bytes are added.
    file.resize(328, 0);
    return file;
}

} // namespace Orvex::GUI
