/*
 * Two handlers take nlohmann's SAX events in one pass over the text: one assembles the whole
 * value, the other copies out chosen top-level strings. The public functions build a handler, pass
 * it through run and take its result only when run returns true, as a stopped parse leaves partial
 * data behind. A handler stops the parse by returning false, which both do when a value lies
 * inside more than maxDepth containers. Malformed text, excess depth and exceptions thus all end
 * as an empty optional.
 */
#include "services/json_reader.h"

#include <unordered_map>

namespace json_reader {

namespace {

using Json = nlohmann::ordered_json;

// Builds the value from the parser's events. Each open object keeps an index of its member
// names, so a member is placed (or a repeated one replaced) without searching the others.
class DomBuilder {
public:
    explicit DomBuilder(int maxDepth) : _maxDepth(maxDepth) {}

    bool null() { return _put(Json(nullptr)); }
    bool boolean(bool value) { return _put(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return _put(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return _put(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t &) { return _put(Json(value)); }
    bool string(Json::string_t &value) { return _put(Json(std::move(value))); }
    bool binary(Json::binary_t &value) { return _put(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return _open(Json::object()); }
    bool key(Json::string_t &name)
    {
        _stack.back().key = std::move(name);
        return true;
    }
    bool end_object() { return _close(); }
    bool start_array(std::size_t) { return _open(Json::array()); }
    bool end_array() { return _close(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

    Json take() { return std::move(_result); }

private:
    // One container still being filled. key is the name its next value goes under, and it waits
    // here while a nested container is open; index maps each name to its position in value's
    // member list.
    struct Frame {
        Json value;
        std::string key;
        std::unordered_map<std::string, std::size_t> index;
    };

    // Counts the containers around the next value, not that value itself. With maxDepth 1, [[]]
    // passes because the inner array has one container around it, while the 1 in [[1]] has two and
    // is refused.
    bool _tooDeep() const { return int(_stack.size()) > _maxDepth; }

    bool _open(Json container)
    {
        if (_tooDeep())
            return false;
        _stack.push_back(Frame{std::move(container), {}, {}});
        return true;
    }

    // The finished container is moved out before its frame is popped and attached afterwards, so
    // _attach finds the parent on top, or an empty stack for the outermost value.
    bool _close()
    {
        Json value = std::move(_stack.back().value);
        _stack.pop_back();
        return _attach(std::move(value));
    }

    bool _put(Json value)
    {
        if (_tooDeep())
            return false;
        return _attach(std::move(value));
    }

    bool _attach(Json value)
    {
        if (_stack.empty()) {
            _result = std::move(value);
            return true;
        }
        Frame &top = _stack.back();
        if (top.value.is_array()) {
            top.value.get_ref<Json::array_t &>().push_back(std::move(value));
            return true;
        }
        auto &members = top.value.get_ref<Json::object_t &>();
        // try_emplace copies the name, which leaves top.key free to be moved into the member list.
        // A repeated name keeps its first position and takes the new value: {"a":1,"b":2,"a":3}
        // becomes {"a":3,"b":2}.
        const auto [slot, added] = top.index.try_emplace(top.key, members.size());
        if (added)
            members.emplace_back(std::move(top.key), std::move(value));
        else
            (members.begin() + std::ptrdiff_t(slot->second))->second = std::move(value);
        return true;
    }

    int _maxDepth;
    std::vector<Frame> _stack;
    Json _result;
};

// Follows the parser's events but keeps only the wanted top-level string members.
class MemberPicker {
public:
    MemberPicker(int maxDepth, const std::vector<std::string> &keys)
        : _maxDepth(maxDepth), _keys(keys), _values(keys.size())
    {
    }

    bool null() { return _scalar(); }
    bool boolean(bool) { return _scalar(); }
    bool number_integer(Json::number_integer_t) { return _scalar(); }
    bool number_unsigned(Json::number_unsigned_t) { return _scalar(); }
    bool number_float(Json::number_float_t, const Json::string_t &) { return _scalar(); }
    bool binary(Json::binary_t &) { return _scalar(); }
    bool string(Json::string_t &value)
    {
        if (_depth > _maxDepth)
            return false;
        if (_depth == 1 && _wanted >= 0)
            _values[std::size_t(_wanted)] = std::move(value);
        return true;
    }
    bool start_object(std::size_t) { return _open(true); }
    bool start_array(std::size_t) { return _open(false); }
    bool end_object() { return _close(); }
    bool end_array() { return _close(); }
    bool key(Json::string_t &name)
    {
        // Names inside nested objects arrive at depth 2 or more and must not change the choice
        // made for the top-level member around them.
        if (_depth == 1) {
            _wanted = -1;
            for (std::size_t i = 0; i < _keys.size(); ++i)
                if (_keys[i] == name)
                    _wanted = int(i);
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

    bool topIsObject() const { return _topIsObject; }
    std::vector<std::optional<std::string>> take() { return std::move(_values); }

private:
    // A later member of the same name replaces an earlier one, whatever its type.
    void _clearWanted()
    {
        if (_depth == 1 && _wanted >= 0)
            _values[std::size_t(_wanted)].reset();
    }

    bool _scalar()
    {
        if (_depth > _maxDepth)
            return false;
        _clearWanted();
        return true;
    }

    bool _open(bool object)
    {
        if (_depth > _maxDepth)
            return false;
        if (_depth == 0)
            _topIsObject = object;
        // Must run before _depth grows, while the container still counts as the member's own
        // value: in {"a":"x","a":[1]} the array clears "x".
        _clearWanted();
        ++_depth;
        return true;
    }

    bool _close()
    {
        --_depth;
        return true;
    }

    int _maxDepth;
    // Held by reference, so the caller's list must outlive the picker.
    const std::vector<std::string> &_keys;
    std::vector<std::optional<std::string>> _values;
    int _depth = 0;
    // Index in _keys of the latest top-level name, or -1 when that name is not listed. A top-level
    // array has no names, so there it stays -1.
    int _wanted = -1;
    bool _topIsObject = false;
};

// sax_parse also returns false when text is left over after the value. An exception, such as a
// failed allocation in the handler, becomes the same false.
template <typename Handler>
bool run(QByteArrayView bytes, Handler &handler)
{
    try {
        return Json::sax_parse(bytes.cbegin(), bytes.cend(), &handler);
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

std::optional<nlohmann::ordered_json> parse(QByteArrayView bytes, int maxDepth)
{
    try {
        DomBuilder builder(maxDepth);
        if (!run(bytes, builder))
            return std::nullopt;
        return builder.take();
    } catch (const std::exception &) {
        // Out of memory while building: the text is not ours to keep.
        return std::nullopt;
    }
}

std::optional<std::vector<std::optional<std::string>>>
topLevelStrings(QByteArrayView bytes, int maxDepth, const std::vector<std::string> &keys)
{
    // Covers the picker's constructor too, which allocates one slot per key before run's own
    // handler is in place.
    try {
        MemberPicker picker(maxDepth, keys);
        if (!run(bytes, picker) || !picker.topIsObject())
            return std::nullopt;
        return picker.take();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace json_reader
