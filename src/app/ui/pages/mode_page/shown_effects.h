#pragma once

#include <vector>

namespace mode_page {

// Which effects the carousel shows: every effect of the catalogue, or only the favourites,
// always in catalogue order. The favourites are stored as soon as the user marks one.
class ShownEffects {
public:
    ShownEffects();

    // Reads the stored favourites; with none left, every effect shows again.
    void loadFavorites();

    // Catalogue positions of the shown effects, ascending.
    const std::vector<int> &positions() const { return _positions; }
    int size() const { return int(_positions.size()); }
    bool contains(int index) const { return index >= 0 && index < size(); }
    int codeAt(int index) const;
    // The shown index of an effect code, or -1 when it is not shown.
    int indexOfCode(int code) const;
    // Where the carousel rests for an effect at a catalogue position: its own index, else the
    // first shown effect after it in the catalogue, else the last.
    int restingIndexFor(int cataloguePosition) const;

    const std::vector<int> &favoriteCodes() const { return _favorites; }
    bool isFavorite(int code) const;
    bool favoritesOnly() const { return _favoritesOnly; }

    // Marks or unmarks an effect and stores the favourites. Unmarking the last one while only
    // favourites show shows every effect again.
    void toggleFavorite(int code);
    // False, and nothing changes, when there is no favourite to show.
    bool toggleFavoritesOnly();
    void showAll() { _favoritesOnly = false; }

    // Whether the positions differ from what the filter now asks for, and bringing them in line.
    bool isStale() const { return _filtered() != _positions; }
    void refresh() { _positions = _filtered(); }

private:
    std::vector<int> _filtered() const;

    std::vector<int> _favorites;
    bool _favoritesOnly = false;
    std::vector<int> _positions;
};

} // namespace mode_page
