/*
 * Turns the favourites and a filter flag into the list of catalogue positions on show. Loading or
 * toggling changes only the favourites and the flag; the list, and with it the index lookups,
 * stays as it was until refresh(), and isStale() tells when that is due.
 */
#include "ui/pages/mode_page/shown_effects.h"

#include "model/favorite_effects.h"
#include "model/mode_effect.h"

#include <algorithm>

namespace mode_page {

namespace {

std::vector<int> everyPosition()
{
    std::vector<int> positions(model::catalogue().size());
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = int(i);
    return positions;
}

} // namespace

ShownEffects::ShownEffects() : _positions(everyPosition()) {}

void ShownEffects::loadFavorites()
{
    _favorites = model::favorite_effects::load();
    if (_favorites.empty())
        _favoritesOnly = false;
}

int ShownEffects::codeAt(int index) const
{
    // No range check here: the index must satisfy contains().
    return model::catalogue()[size_t(_positions[size_t(index)])].code;
}

int ShownEffects::indexOfCode(int code) const
{
    const int position = model::positionOfCode(code);
    if (position < 0)
        return -1;
    // The binary search needs ascending positions. In {2, 5, 9}, position 5 gives index 1 and 6
    // gives -1.
    const auto found = std::lower_bound(_positions.begin(), _positions.end(), position);
    return found != _positions.end() && *found == position ? int(found - _positions.begin()) : -1;
}

int ShownEffects::restingIndexFor(int cataloguePosition) const
{
    const auto next = std::lower_bound(_positions.begin(), _positions.end(), cataloguePosition);
    // In {2, 5, 9}, position 6 rests at index 2, and so does 10, past the end. An empty list gives
    // -1.
    return next != _positions.end() ? int(next - _positions.begin()) : size() - 1;
}

bool ShownEffects::isFavorite(int code) const
{
    return std::find(_favorites.begin(), _favorites.end(), code) != _favorites.end();
}

void ShownEffects::toggleFavorite(int code)
{
    const auto found = std::find(_favorites.begin(), _favorites.end(), code);
    if (found != _favorites.end()) {
        _favorites.erase(found);
    } else {
        _favorites.push_back(code);
        // _filtered() keeps this order, and both binary searches rely on it being the catalogue's.
        std::sort(_favorites.begin(), _favorites.end(),
                  [](int a, int b) { return model::positionOfCode(a) < model::positionOfCode(b); });
    }
    model::favorite_effects::save(_favorites);
    if (_favorites.empty())
        _favoritesOnly = false;
}

bool ShownEffects::toggleFavoritesOnly()
{
    if (!_favoritesOnly && _favorites.empty())
        return false;
    _favoritesOnly = !_favoritesOnly;
    return true;
}

std::vector<int> ShownEffects::_filtered() const
{
    if (!_favoritesOnly)
        return everyPosition();
    std::vector<int> positions;
    // Codes the catalogue does not know are left out here but stay among the favourites.
    for (const int code : _favorites)
        if (const int position = model::positionOfCode(code); position >= 0)
            positions.push_back(position);
    return positions;
}

} // namespace mode_page
