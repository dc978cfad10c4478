// Latin letters for the letters the stored character set lacks (stored_text.h
// turns text into that set). Every table here is data only; the rules that
// look at a letter's neighbours (which of two texts a letter takes, capitals)
// are applied by stored_from_text and described beside each table.
//
// - Latin letters with diacritics become their plain letters (č c, ł l,
//   œ oe, ễ e): the Latin-1 Supplement, Latin Extended-A, the Romanian
//   letters with a comma below, the Vietnamese letters with a horn and
//   Latin Extended Additional. Combining diacritical marks are dropped, so
//   a letter typed as a base letter and a mark gives the base letter.
// - Cyrillic is romanised by the BGN/PCGN system for Russian (Карякин
//   Karyakin, Щербаков Shcherbakov, Соловьёв Solovyëv), with the soft and
//   hard signs left out. Letters Russian lacks take the value of the
//   BGN/PCGN system of their language (Ukrainian є ye, ї yi, і i, ґ g;
//   Belarusian ў w; Macedonian ѓ gj, ќ kj, ѕ dz) or, for Serbian, the
//   plain letters of its own Latin alphabet (ђ đ d, ћ ć c, џ dž dz, љ lj,
//   њ nj, ј j). Letters shared by several languages take their Russian value.
// - Greek is romanised by ELOT 743 (the Greek standard, also ISO 843):
//   Ελευθέριος Eleftherios, Ευάγγελος Evangelos, Χατζής Chatzis.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// ---- Latin letters

// The Latin-1 Supplement's letters and Latin Extended-A.
inline constexpr char32_t latin_first = 0xC0;  // À
inline constexpr char32_t latin_end = 0x180;   // past ſ

// Plain letters of U+00C0..U+017F; "" marks the two signs among them (× ÷).
// clang-format off
inline constexpr std::array<std::string_view, latin_end - latin_first> plain_letters = {
    // U+00C0 À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    // U+00D0 Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
    "D", "N", "O", "O", "O", "O", "O", "", "O", "U", "U", "U", "U", "Y", "Th", "ss",
    // U+00E0 à á â ã ä å æ ç è é ê ë ì í î ï
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    // U+00F0 ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "th", "y",
    // U+0100 Ā ā Ă ă Ą ą Ć ć Ĉ ĉ Ċ ċ Č č Ď ď
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",
    // U+0110 Đ đ Ē ē Ĕ ĕ Ė ė Ę ę Ě ě Ĝ ĝ Ğ ğ
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",
    // U+0120 Ġ ġ Ģ ģ Ĥ ĥ Ħ ħ Ĩ ĩ Ī ī Ĭ ĭ Į į
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",
    // U+0130 İ ı Ĳ ĳ Ĵ ĵ Ķ ķ ĸ Ĺ ĺ Ļ ļ Ľ ľ Ŀ
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L", "l", "L", "l", "L", "l", "L",
    // U+0140 ŀ Ł ł Ń ń Ņ ņ Ň ň ŉ Ŋ ŋ Ō ō Ŏ ŏ
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "n", "N", "n", "O", "o", "O", "o",
    // U+0150 Ő ő Œ œ Ŕ ŕ Ŗ ŗ Ř ř Ś ś Ŝ ŝ Ş ş
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",
    // U+0160 Š š Ţ ţ Ť ť Ŧ ŧ Ũ ũ Ū ū Ŭ ŭ Ů ů
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",
    // U+0170 Ű ű Ų ų Ŵ ŵ Ŷ ŷ Ÿ Ź ź Ż ż Ž ž ſ
    "U", "u", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s",
};
// clang-format on

// A run of Latin letters outside the Latin-1 Supplement and Extended-A that
// share one plain letter: from first to last, capital and small letters by
// turns, the first one a capital (the order of Unicode's Latin blocks). A
// run of small letters without capitals has an upper of "".
struct latin_run {
  char32_t first;
  char32_t last;
  std::string_view upper;
  std::string_view lower;
};

// Ș ș Ț ț (Romanian writes these rather than the cedilla forms), Ơ ơ Ư ư
// (Vietnamese), more of Latin Extended-B, and Latin Extended Additional:
// U+1E00..U+1E9E (letters with dots, rings and lines below and above),
// U+1EA0..U+1EF9 (Vietnamese).
// clang-format off
inline constexpr auto latin_runs = std::to_array<latin_run>({
    {0x0218, 0x0219, "S", "s"},  {0x021A, 0x021B, "T", "t"},
    {0x01A0, 0x01A1, "O", "o"},  {0x01AF, 0x01B0, "U", "u"},
    // Pinyin's vowels with a caron (Ǎ ǎ Ǐ ǐ Ǒ ǒ Ǔ ǔ) and ü with its tones (Ǖ..ǜ).
    {0x01CD, 0x01CE, "A", "a"},  {0x01CF, 0x01D0, "I", "i"},  {0x01D1, 0x01D2, "O", "o"},
    {0x01D3, 0x01DC, "U", "u"},
    // Ǟ..ǭ: A with a diaeresis or a dot and a macron, Ǣ ǣ, G with a stroke
    // and a caron, K with a caron, O with an ogonek.
    {0x01DE, 0x01E1, "A", "a"},  {0x01E2, 0x01E3, "AE", "ae"}, {0x01E4, 0x01E7, "G", "g"},
    {0x01E8, 0x01E9, "K", "k"},  {0x01EA, 0x01ED, "O", "o"},
    // Ǵ ǵ, Ǹ ǹ, Ǻ ǻ Ǽ ǽ Ǿ ǿ (Danish and Norwegian letters with an acute).
    {0x01F4, 0x01F5, "G", "g"},  {0x01F8, 0x01F9, "N", "n"},  {0x01FA, 0x01FB, "A", "a"},
    {0x01FC, 0x01FD, "AE", "ae"}, {0x01FE, 0x01FF, "O", "o"},
    // Ȁ..ȗ: letters with a double grave or an inverted breve.
    {0x0200, 0x0203, "A", "a"},  {0x0204, 0x0207, "E", "e"},  {0x0208, 0x020B, "I", "i"},
    {0x020C, 0x020F, "O", "o"},  {0x0210, 0x0213, "R", "r"},  {0x0214, 0x0217, "U", "u"},
    {0x1E00, 0x1E01, "A", "a"},  {0x1E02, 0x1E07, "B", "b"},  {0x1E08, 0x1E09, "C", "c"},
    {0x1E0A, 0x1E13, "D", "d"},  {0x1E14, 0x1E1D, "E", "e"},  {0x1E1E, 0x1E1F, "F", "f"},
    {0x1E20, 0x1E21, "G", "g"},  {0x1E22, 0x1E2B, "H", "h"},  {0x1E2C, 0x1E2F, "I", "i"},
    {0x1E30, 0x1E35, "K", "k"},  {0x1E36, 0x1E3D, "L", "l"},  {0x1E3E, 0x1E43, "M", "m"},
    {0x1E44, 0x1E4B, "N", "n"},  {0x1E4C, 0x1E53, "O", "o"},  {0x1E54, 0x1E57, "P", "p"},
    {0x1E58, 0x1E5F, "R", "r"},  {0x1E60, 0x1E69, "S", "s"},  {0x1E6A, 0x1E71, "T", "t"},
    {0x1E72, 0x1E7B, "U", "u"},  {0x1E7C, 0x1E7F, "V", "v"},  {0x1E80, 0x1E89, "W", "w"},
    {0x1E8A, 0x1E8D, "X", "x"},  {0x1E8E, 0x1E8F, "Y", "y"},  {0x1E90, 0x1E95, "Z", "z"},
    // ẖ ẗ ẘ ẙ ẚ ẛ ẜ ẝ: small letters without capitals; ẞ, the capital of ß.
    {0x1E96, 0x1E96, "", "h"},   {0x1E97, 0x1E97, "", "t"},   {0x1E98, 0x1E98, "", "w"},
    {0x1E99, 0x1E99, "", "y"},   {0x1E9A, 0x1E9A, "", "a"},   {0x1E9B, 0x1E9D, "", "s"},
    {0x1E9E, 0x1E9E, "SS", ""},
    {0x1EA0, 0x1EB7, "A", "a"},  {0x1EB8, 0x1EC7, "E", "e"},  {0x1EC8, 0x1ECB, "I", "i"},
    {0x1ECC, 0x1EE3, "O", "o"},  {0x1EE4, 0x1EF1, "U", "u"},  {0x1EF2, 0x1EF9, "Y", "y"},
});
// clang-format on

// Combining diacritical marks: dropped, the letter before them stays.
inline constexpr char32_t combining_first = 0x300;
inline constexpr char32_t combining_end = 0x370;

// ---- Cyrillic

// A letter of another script in Latin letters: text, or initial where the
// letter starts a word or follows a vowel (Cyrillic: е ye, ё yë). An empty
// initial means text everywhere. Capitals are written as their first letter
// upper-case ("Shch"), or all upper-case when a capital stands beside them
// ("SHCH" in "ЩУКИН"); the tables hold the first form.
struct romanised {
  std::string_view text;
  std::string_view initial;
};

// Cyrillic letters U+0400..U+045F, then Ґ ґ.
inline constexpr char32_t cyrillic_first = 0x400;
inline constexpr char32_t cyrillic_end = 0x460;
inline constexpr char32_t cyrillic_upper_end = 0x430;   // U+0400..U+042F are capitals
inline constexpr char32_t cyrillic_ghe_upturn = 0x490;  // Ґ, then ґ

// "\x89" is the stored byte of ë (stored_letters): ё is ë in BGN/PCGN. The
// stored set has no Ë, so Ё is written E.
// clang-format off
inline constexpr std::array<romanised, cyrillic_end - cyrillic_first> cyrillic_letters = {{
    // U+0400 Ѐ Ё Ђ Ѓ Є Ѕ І Ї Ј Љ Њ Ћ Ќ Ѝ Ў Џ
    {"E", ""}, {"E", "Ye"}, {"D", ""}, {"Gj", ""}, {"Ye", ""}, {"Dz", ""}, {"I", ""}, {"Yi", ""},
    {"J", ""}, {"Lj", ""}, {"Nj", ""}, {"C", ""}, {"Kj", ""}, {"I", ""}, {"W", ""}, {"Dz", ""},
    // U+0410 А Б В Г Д Е Ж З И Й К Л М Н О П
    {"A", ""}, {"B", ""}, {"V", ""}, {"G", ""}, {"D", ""}, {"E", "Ye"}, {"Zh", ""}, {"Z", ""},
    {"I", ""}, {"Y", ""}, {"K", ""}, {"L", ""}, {"M", ""}, {"N", ""}, {"O", ""}, {"P", ""},
    // U+0420 Р С Т У Ф Х Ц Ч Ш Щ Ъ Ы Ь Э Ю Я
    {"R", ""}, {"S", ""}, {"T", ""}, {"U", ""}, {"F", ""}, {"Kh", ""}, {"Ts", ""}, {"Ch", ""},
    {"Sh", ""}, {"Shch", ""}, {"", ""}, {"Y", ""}, {"", ""}, {"E", ""}, {"Yu", ""}, {"Ya", ""},
    // U+0430 а б в г д е ж з и й к л м н о п
    {"a", ""}, {"b", ""}, {"v", ""}, {"g", ""}, {"d", ""}, {"e", "ye"}, {"zh", ""}, {"z", ""},
    {"i", ""}, {"y", ""}, {"k", ""}, {"l", ""}, {"m", ""}, {"n", ""}, {"o", ""}, {"p", ""},
    // U+0440 р с т у ф х ц ч ш щ ъ ы ь э ю я
    {"r", ""}, {"s", ""}, {"t", ""}, {"u", ""}, {"f", ""}, {"kh", ""}, {"ts", ""}, {"ch", ""},
    {"sh", ""}, {"shch", ""}, {"", ""}, {"y", ""}, {"", ""}, {"e", ""}, {"yu", ""}, {"ya", ""},
    // U+0450 ѐ ё ђ ѓ є ѕ і ї ј љ њ ћ ќ ѝ ў џ
    {"e", ""}, {"\x89", "y\x89"}, {"d", ""}, {"gj", ""}, {"ye", ""}, {"dz", ""}, {"i", ""},
    {"yi", ""}, {"j", ""}, {"lj", ""}, {"nj", ""}, {"c", ""}, {"kj", ""}, {"i", ""}, {"w", ""},
    {"dz", ""},
}};
// clang-format on
inline constexpr std::array<romanised, 2> cyrillic_ghe_upturn_letters = {{{"G", ""}, {"g", ""}}};

// The letters after which е and ё are written ye and yë: the vowels, й, ъ, ь.
inline constexpr std::u32string_view cyrillic_iotating = U"аеёиоуыэюяйъьАЕЁИОУЫЭЮЯЙЪЬ";

// ---- Greek

// Greek letters U+0386..U+03CE, the letters with a tonos included; "" for
// the code points there that are no letter (the ano teleia ·, and three
// unassigned ones). ELOT 743 writes some letters by their neighbours, which
// stored_from_text applies:
// - γ is n before γ, ξ and χ (αγγελος aggelos is angelos);
// - υ after α, ε or η without an accent of their own is v before a vowel or
//   β γ δ ζ λ μ ν ρ, else f (Ευάγγελος Evangelos, Ελευθέριος Eleftherios);
// - υ after ο without an accent is u (ου ou).
inline constexpr char32_t greek_first = 0x386;
inline constexpr char32_t greek_end = 0x3CF;
// clang-format off
inline constexpr std::array<std::string_view, greek_end - greek_first> greek_letters = {
    // U+0386 Ά · Έ Ή Ί - Ό - Ύ Ώ
    "A", "", "E", "I", "I", "", "O", "", "Y", "O",
    // U+0390 ΐ Α Β Γ Δ Ε Ζ Η Θ Ι Κ Λ Μ Ν Ξ Ο
    "i", "A", "V", "G", "D", "E", "Z", "I", "Th", "I", "K", "L", "M", "N", "X", "O",
    // U+03A0 Π Ρ - Σ Τ Υ Φ Χ Ψ Ω Ϊ Ϋ ά έ ή ί
    "P", "R", "", "S", "T", "Y", "F", "Ch", "Ps", "O", "I", "Y", "a", "e", "i", "i",
    // U+03B0 ΰ α β γ δ ε ζ η θ ι κ λ μ ν ξ ο
    "y", "a", "v", "g", "d", "e", "z", "i", "th", "i", "k", "l", "m", "n", "x", "o",
    // U+03C0 π ρ ς σ τ υ φ χ ψ ω ϊ ϋ ό ύ ώ
    "p", "r", "s", "s", "t", "y", "f", "ch", "ps", "o", "i", "y", "o", "y", "o",
};
// clang-format on
inline constexpr char32_t greek_upper_end = 0x3AC;  // U+0386..U+03AB are capitals, but ΐ
inline constexpr char32_t greek_iota_dialytika_tonos = 0x390;  // ΐ

// The Greek letters the rules above name.
inline constexpr std::u32string_view greek_gamma = U"γΓ";
inline constexpr std::u32string_view greek_before_n = U"γξχΓΞΧ";  // γ before these is n
inline constexpr std::u32string_view greek_upsilon = U"υύΥΎ";
inline constexpr std::u32string_view greek_before_v = U"αεηΑΕΗ";  // αυ ευ ηυ: v or f
inline constexpr std::u32string_view greek_before_u = U"οΟ";      // ου: u
// υ is v (not f) before these: the vowels and the voiced consonants.
inline constexpr std::u32string_view greek_voiced =
    U"αάεέηήιίϊΐοόυύϋΰωώβγδζλμνρΑΆΕΈΗΉΙΊΪΟΌΥΎΫΩΏΒΓΔΖΛΜΝΡ";
