/*
 * Cuts a plug's list text into the four numbers of its scale, falling back to a default scale.
 */
#include "document/registry/InterfaceObject.h"

#include <string_view>
#include <vector>

#include "document/parameters/NumberText.h"

std::array<double, 4> InterfaceObject::Scale() const {
    std::vector<std::string_view> items;
    const std::string_view text = listItems;
    std::size_t start = 0;
    while (start <= text.size()) {
        // In "-100, 0" the comma at 4 ends an item, the space at 5 gives an empty one that is
        // skipped, and "0" starts at 6.
        const std::size_t end = std::min(text.find_first_of(" ,", start), text.size());
        if (end > start) {
            items.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    if (items.size() != 4) {
        return {100.0, 0.0, 10.0, 0.0};
    }
    return {ParseDoubleText(items[0]), ParseDoubleText(items[1]), ParseDoubleText(items[2]),
            ParseDoubleText(items[3])};
}
