#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LocalizedImg;
class LocalizedStageGUIPro;
class LocalizedText;

/// The language table of the user interface and the current language, for the whole process.
///
/// The table is the text file "Localization.csv" in the assets folder: the header line names the
/// languages ("key,zh-cn,en-us"; codes match in any case), every further line is a key and its
/// text in each language. Cells are separated by commas outside double quotes; a cell wrapped in
/// quotes loses them, and a doubled quote stands for one (so `"a,b"` is the text a,b and `x""y` is
/// x"y). A text cannot hold a line break.
///
/// Nothing is loaded at start-up: the first lookup loads the table (Init) and starts in "zh-cn",
/// which is also the last fallback. A lookup in a language the table lacks switches to the first
/// column of the same language family (en-gb → en-us) or else to "zh-cn", and says so in the log.
/// Widgets register once and are re-labelled on every language change. Main thread only.
class Localization {
public:
    static constexpr std::string_view TableFile = "Localization.csv";
    static constexpr std::string_view DefaultLanguage = "zh-cn";

    Localization() = delete;

    /// Starts an empty table, changes the language to "zh-cn" (which schedules a refresh of the
    /// widgets registered so far), then reads the table from the running engine's assets folder.
    /// A table that cannot be read, or a malformed line in it, is logged with the file and the line
    /// and left out; whatever else it holds is kept.
    static void Init();
    /// Sets the current language (lower-cased), stores it under the preferences key
    /// "Quarto.Core.Localization.language" and, once a table exists, refreshes every registered
    /// widget: text labels, then images, then rich labels, each in registration order. Nothing reads
    /// the stored value back: every run starts in "zh-cn".
    static void ChangeLanguage(std::string_view lang);
    /// Loads the table now unless it is loaded, then changes to `lang`: a language chosen at launch
    /// (the apps' --lang), which the first lookup would otherwise reset to "zh-cn". A language the
    /// table lacks falls back at the first lookup as usual.
    static void LoadAndChangeLanguage(std::string_view lang);

    /// The text of `key` in the current language (after loading and the language fallback), or
    /// "[invalid key: <key>]" when the language has no such key. Writes the key to the log.
    static std::string GetString(std::string_view key);
    /// The table text of `key`, taken as a sprite path under the assets folder ("ui/en-us/Play.png");
    /// nullopt when the language has no such key.
    static std::optional<std::string> GetSprite(std::string_view key);
    /// The table text of `key`, taken as a font path for a label's Font field; nullopt when the
    /// language has no such key.
    static std::optional<std::string> GetFont(std::string_view key);

    /// Registration is for good: a widget is re-labelled on every change while it exists, and one
    /// whose object is gone is passed over.
    static void AddText(LocalizedText* lt);
    static void AddImage(LocalizedImg* li);
    static void AddPro(LocalizedStageGUIPro* pro);

    /// The current language: "" until the table is first loaded or a language is set.
    static const std::string& CurrentLanguage();
    /// Whether the table has been loaded (or is being loaded).
    static bool IsLoaded();
    /// The table's languages in column order; empty before loading.
    static std::vector<std::string> Languages();

    /// Forgets the table, the language and every registration, as at process start. For tests and
    /// tools that load the table of another assets folder.
    static void Reset();

private:
    /// Strips one pair of enclosing double quotes, then turns each doubled quote into one.
    static std::string _getExactValue(std::string_view cell);
    static void Load();
    /// Loads the table if needed, then replaces a language the table lacks; `message` is the log
    /// line's start ("不存在语言").
    static void PrepareLookup(std::string_view message);
    static const std::string* Find(std::string_view key);
};
