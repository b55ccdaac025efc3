/*
 * Keeps one language table in memory, read from a CSV file whose header names the languages and
 * whose first column holds the keys, and answers lookups in the current language. The first lookup
 * loads the table through PrepareLookup, which also swaps a language the table lacks for a near
 * one before Find runs. ChangeLanguage saves the choice and has the registered widgets that still
 * exist redraw themselves. The state behind S() is shared without a lock, so calls belong on one
 * thread.
 */
#include "game/ui/localization/Localization.h"

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Ref.h"
#include "game/ui/PrefsKeys.h"
#include "game/ui/localization/CsvLineSplitter.h"
#include "game/ui/localization/LocalizedImg.h"
#include "game/ui/localization/LocalizedStageGUIPro.h"
#include "game/ui/localization/LocalizedText.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

namespace {

using Phrases = std::map<std::string, std::string, std::less<>>;

struct State {
    // Means that loading was tried, not that it worked: it stays true when the file cannot be
    // read.
    bool Loaded = false;
    // Languages in the table's column order.
    std::vector<std::pair<std::string, Phrases>> Table;
    std::string Language;
    std::vector<engine::scene::Ref<LocalizedText>> Texts;
    std::vector<engine::scene::Ref<LocalizedImg>> Images;
    std::vector<engine::scene::Ref<LocalizedStageGUIPro>> Pros;
};

State& S() {
    static State state;
    return state;
}

// Changes only A to Z, whatever the locale, and leaves the bytes of multi-byte characters alone.
// Language codes pass through here on both sides, so "EN-us" in the header and "en-US" from a
// caller meet as "en-us".
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return lower;
}

// "en-us" gives "en". Without a hyphen find returns npos, and substr then takes the whole code.
std::string_view Family(std::string_view language) { return language.substr(0, language.find('-')); }

// The match is exact, so the code must already be in lower case. The pointer goes into Table and
// does not survive a language being added.
Phrases* PhrasesOf(std::string_view language) {
    for (auto& [code, phrases] : S().Table) {
        if (code == language) {
            return &phrases;
        }
    }
    return nullptr;
}

/// The lines of the table text at LF, CR LF or CR.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    // Pushed even when empty, so the result has at least one line and Load may read lines[0] of an
    // empty file.
    lines.push_back(text.substr(start));
    return lines;
}

// Takes an index from 0 and prints a line number from 1.
std::string Place(size_t line) { return std::string(Localization::TableFile) + ":" + std::to_string(line + 1) + ": "; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

} // namespace

std::string Localization::_getExactValue(std::string_view cell) {
    // A lone quote is both first and last character: there is no pair to strip.
    if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') {
        cell = cell.substr(1, cell.size() - 2);
    }
    std::string value;
    value.reserve(cell.size());
    // Each doubled quote becomes one: the cell "say ""hi""" loses its outer pair above and comes
    // out as say "hi".
    for (size_t i = 0; i < cell.size(); ++i) {
        value += cell[i];
        if (cell[i] == '"' && i + 1 < cell.size() && cell[i + 1] == '"') {
            ++i;
        }
    }
    return value;
}

void Localization::Init() {
    State& state = S();
    state.Table.clear();
    // Set before the file is read, so a missing table is reported once and not tried again at each
    // lookup.
    state.Loaded = true;
    ChangeLanguage(DefaultLanguage);
    Load();
}

void Localization::Load() {
    State& state = S();
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) {
        engine::Log::Write(std::string(TableFile) + ": not read, no engine is running to name the assets folder");
        return;
    }
    const std::filesystem::path path = engine->Assets().Root() / TableFile;
    // Binary mode hands over the line breaks as they are in the file; Lines copes with each kind.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        engine::Log::Write(path.string() + ": cannot be read; every text shows its key");
        return;
    }
    std::ostringstream read;
    read << file.rdbuf();
    std::string text = std::move(read).str();
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.erase(0, 3);
    }
    // These lines, and the cells cut from them, are views into text, which must not change from
    // here on.
    const std::vector<std::string_view> lines = Lines(text);

    std::vector<std::string_view> cells;
    CsvLineSplitter::Split(lines[0], cells);
    // The column of each table language; columns left out (an empty or repeated code) are -1.
    std::vector<int> columnOf(cells.size(), -1);
    // Column 0 holds the keys. A header of key,en,,fr gives columnOf the values -1, 0, -1, 1, so a
    // column left out does not shift the languages after it.
    for (size_t column = 1; column < cells.size(); ++column) {
        const std::string code = Lower(_getExactValue(cells[column]));
        if (code.empty()) {
            engine::Log::Write(Place(0) + "column " + std::to_string(column + 1) + " names no language; it is left out");
        } else if (PhrasesOf(code)) {
            engine::Log::Write(Place(0) + "the language " + Quoted(code) + " is named twice; column " +
                               std::to_string(column + 1) + " is left out");
        } else {
            // The size before the insertion is the index the new language gets.
            columnOf[column] = static_cast<int>(state.Table.size());
            state.Table.emplace_back(code, Phrases{});
        }
    }
    const size_t headerCells = cells.size();

    std::map<std::string, size_t, std::less<>> firstLineOf;
    for (size_t r = 1; r < lines.size(); ++r) {
        if (lines[r].empty()) {
            continue; // blank lines, and the end of a file that ends in a line break
        }
        CsvLineSplitter::Split(lines[r], cells);
        std::string key = _getExactValue(cells[0]);
        // The first line with a key wins as a whole: a repeat is skipped even where the first one
        // lacks cells.
        if (const auto seen = firstLineOf.find(key); seen != firstLineOf.end()) {
            engine::Log::Write(Place(r) + "the key " + Quoted(key) + " is already on line " +
                               std::to_string(seen->second + 1) + "; this line is left out");
            continue;
        }
        firstLineOf.emplace(key, r);
        if (cells.size() < headerCells) {
            engine::Log::Write(Place(r) + "the line has " + std::to_string(cells.size()) + " of the header's " +
                               std::to_string(headerCells) + " cells; " + Quoted(key) +
                               " has no text in the languages of the missing ones");
        }
        // Cells beyond the header are ignored. A missing cell leaves no entry, so the key counts
        // as unknown in that language, while an empty cell is stored as an empty text.
        for (size_t column = 1; column < std::min(cells.size(), headerCells); ++column) {
            if (columnOf[column] >= 0) {
                state.Table[columnOf[column]].second.emplace(key, _getExactValue(cells[column]));
            }
        }
    }
}

// Accepts a code the table lacks and saves it as it is; the next lookup finds this out and
// replaces it.
void Localization::ChangeLanguage(std::string_view lang) {
    State& state = S();
    state.Language = Lower(lang);
    engine::prefs::Prefs::SetString(PrefsKeys::Language, state.Language);
    if (!state.Loaded) {
        return;
    }
    // Copies: a refresh may register widgets (none does today, but a list must not move under us).
    const auto texts = state.Texts;
    const auto images = state.Images;
    const auto pros = state.Pros;
    // Widgets are not taken off the lists one by one; a Ref whose widget is gone gives null and is
    // passed over.
    for (const auto& text : texts) {
        if (LocalizedText* widget = text.Get()) {
            widget->SetText();
        }
    }
    for (const auto& image : images) {
        if (LocalizedImg* widget = image.Get()) {
            widget->SetImage();
        }
    }
    for (const auto& pro : pros) {
        if (LocalizedStageGUIPro* widget = pro.Get()) {
            widget->SetText();
        }
    }
}

void Localization::LoadAndChangeLanguage(std::string_view lang) {
    if (!S().Loaded) {
        Init();
    }
    // Comes after Init, so the widgets redraw with the table already in place.
    ChangeLanguage(lang);
}

// Must run before Find, which neither loads nor replaces anything. A replacement goes through
// ChangeLanguage, so a mere lookup can overwrite the saved language and redraw the widgets.
void Localization::PrepareLookup(std::string_view message) {
    State& state = S();
    if (!state.Loaded) {
        Init();
    }
    if (PhrasesOf(state.Language)) {
        return;
    }
    std::string replacement(DefaultLanguage);
    // The first language of the same family in column order wins: "en-gb" takes "en-us" if that is
    // the first "en" column. With no relative in the table, DefaultLanguage stays.
    for (const auto& [code, phrases] : state.Table) {
        if (Family(code) == Family(state.Language)) {
            replacement = code;
            break;
        }
    }
    engine::Log::Write(std::string(message) + state.Language + "，自动替换为" + replacement);
    // A table without "zh-cn" has nothing to switch to: re-labelling would only run into this again,
    // every widget's refresh asking for a refresh of every widget.
    if (replacement != state.Language) {
        ChangeLanguage(replacement);
    }
}

// The pointer goes into Table and is void after Init or Reset, so the callers copy the text at
// once.
const std::string* Localization::Find(std::string_view key) {
    const Phrases* phrases = PhrasesOf(S().Language);
    if (!phrases) {
        return nullptr; // a table without "zh-cn" to fall back on
    }
    const auto found = phrases->find(key);
    return found == phrases->end() ? nullptr : &found->second;
}

std::string Localization::GetString(std::string_view key) {
    PrepareLookup("不存在语言");
    engine::Log::Write(key);
    const std::string* text = Find(key);
    // An unknown key yields a visible marker here, while GetSprite and GetFont return nullopt and
    // let the caller decide.
    return text ? *text : "[invalid key: " + std::string(key) + "]";
}

std::optional<std::string> Localization::GetSprite(std::string_view key) {
    PrepareLookup("（图）不存在语言");
    const std::string* text = Find(key);
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::optional<std::string> Localization::GetFont(std::string_view key) {
    PrepareLookup("(字体)不存在语言");
    const std::string* text = Find(key);
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

// Registering neither draws the widget nor looks for duplicates: one added twice is refreshed
// twice per change.
void Localization::AddText(LocalizedText* lt) { S().Texts.emplace_back(lt); }
void Localization::AddImage(LocalizedImg* li) { S().Images.emplace_back(li); }
void Localization::AddPro(LocalizedStageGUIPro* pro) { S().Pros.emplace_back(pro); }

// Refers to the live value, which changes with the next ChangeLanguage; copy it to keep it.
const std::string& Localization::CurrentLanguage() { return S().Language; }

bool Localization::IsLoaded() { return S().Loaded; }

// Does not load the table, so the list is empty before Init.
std::vector<std::string> Localization::Languages() {
    std::vector<std::string> codes;
    for (const auto& [code, phrases] : S().Table) {
        codes.push_back(code);
    }
    return codes;
}

// Forgets the table, the language and the widgets together. The next lookup loads afresh, but
// widgets must register again; the saved preference is not touched.
void Localization::Reset() { S() = State{}; }
