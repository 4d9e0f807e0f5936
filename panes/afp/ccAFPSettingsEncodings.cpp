// The server encoding popup: the text encodings a Mac OS 9 client may use,
// each tagged with its TextEncodingBase number, the number the AFP server
// reads from its settings file.
#include "panes/afp/ccAFPSettings.h"

#include "kit/popup/PopupMenuQVR.h"

#include <span>

namespace {

// One popup row: the caption the user sees and the TextEncodingBase number used as its tag.
struct Encoding
{
    const char *caption;
    // Becomes the row's tag in addRows, so this number is what a selected row yields.
    qint32 base;
};

// Published TextEncodingBase numbers of the encodings the list offers.
enum Base : qint32 {
    MacRoman = 0,
    MacJapanese = 1,
    MacChineseTrad = 2,
    MacKorean = 3,
    MacArabic = 4,
    MacHebrew = 5,
    MacGreek = 6,
    MacCyrillic = 7,
    MacDevanagari = 9,
    MacGurmukhi = 10,
    MacGujarati = 11,
    MacOriya = 12,
    MacBengali = 13,
    MacTamil = 14,
    MacTelugu = 15,
    MacKannada = 16,
    MacMalayalam = 17,
    MacSinhalese = 18,
    MacBurmese = 19,
    MacKhmer = 20,
    MacThai = 21,
    MacLaotian = 22,
    MacGeorgian = 23,
    MacArmenian = 24,
    MacChineseSimp = 25,
    MacTibetan = 26,
    MacMongolian = 27,
    MacEthiopic = 28,
    MacCentralEurRoman = 29,
    MacVietnamese = 30,
    MacExtArabic = 31,
    MacSymbol = 33,
    MacDingbats = 34,
    MacTurkish = 35,
    MacCroatian = 36,
    MacIcelandic = 37,
    MacRomanian = 38,
    MacCeltic = 39,
    MacGaelic = 40,
    Unicode = 0x100, // UTF-16 and UTF-8 alike
    ISOLatin1 = 0x201,
    ISOLatin2 = 0x202,
    ISOLatin3 = 0x203,
    ISOLatin4 = 0x204,
    ISOLatinCyrillic = 0x205,
    ISOLatinArabic = 0x206,
    ISOLatinGreek = 0x207,
    ISOLatinHebrew = 0x208,
    ISOLatin5 = 0x209,
    ISOLatin6 = 0x20A,
    ISOLatin7 = 0x20D,
    ISOLatin8 = 0x20E,
    ISOLatin9 = 0x20F,
    DOSLatinUS = 0x400,
    DOSGreek = 0x405,
    DOSBalticRim = 0x406,
    DOSLatin1 = 0x410,
    DOSGreek1 = 0x411,
    DOSLatin2 = 0x412,
    DOSCyrillic = 0x413,
    DOSTurkish = 0x414,
    DOSPortuguese = 0x415,
    DOSIcelandic = 0x416,
    DOSHebrew = 0x417,
    DOSCanadianFrench = 0x418,
    DOSArabic = 0x419,
    DOSNordic = 0x41A,
    DOSRussian = 0x41B,
    DOSGreek2 = 0x41C,
    DOSThai = 0x41D,
    DOSJapanese = 0x420,
    DOSChineseSimplif = 0x421,
    DOSKorean = 0x422,
    DOSChineseTrad = 0x423,
    WindowsLatin1 = 0x500, // also Windows ANSI
    WindowsLatin2 = 0x501,
    WindowsCyrillic = 0x502,
    WindowsGreek = 0x503,
    WindowsLatin5 = 0x504,
    WindowsHebrew = 0x505,
    WindowsArabic = 0x506,
    WindowsBalticRim = 0x507,
    WindowsVietnamese = 0x508,
    WindowsKoreanJohab = 0x510,
    USASCII = 0x600,
    ShiftJIS = 0xA01,
    KOI8R = 0xA02,
    MacRomanLatin1 = 0xA04,
};

// The common encodings, above the separator; the system default is Mac OS Roman.
constexpr Encoding Common[] = {
    {"System Default", MacRoman},
    {"ASCII", USASCII},
    {"Chinese Simplified (Mac OS)", MacChineseSimp},
    {"Chinese Traditional (Mac OS)", MacChineseTrad},
    {"Japanese (Mac OS)", MacJapanese},
    {"Japanese (Shift JIS)", ShiftJIS},
    {"Korean (Mac OS)", MacKorean},
    {"Unicode (UTF-16)", Unicode},
    {"Unicode (UTF-8)", Unicode},
    {"Western (Mac OS Roman)", MacRoman},
    {"Western (Windows Latin 1)", WindowsLatin1},
};

// The remaining encodings, ordered by caption, listed below the separator. Some rows share a
// number: ANSI (Windows) with Western (Windows Latin 1), System Default with Western (Mac OS
// Roman), and the two Unicode rows. Rows that share a number yield the same tag, so the saved
// value cannot tell them apart.
constexpr Encoding Others[] = {
    {"ANSI (Windows)", WindowsLatin1},
    {"Arabic (MS-DOS)", DOSArabic},
    {"Arabic (Mac OS)", MacArabic},
    {"Arabic (Windows)", WindowsArabic},
    {"Armenian (Mac OS)", MacArmenian},
    {"Baltic Rim (MS-DOS)", DOSBalticRim},
    {"Baltic Rim (Windows)", WindowsBalticRim},
    {"Bengali (Mac OS)", MacBengali},
    {"Burmese (Mac OS)", MacBurmese},
    {"Canadian French (MS-DOS)", DOSCanadianFrench},
    {"Celtic (Mac OS)", MacCeltic},
    {"Central European Roman (Mac OS)", MacCentralEurRoman},
    {"Chinese Simplified (MS-DOS)", DOSChineseSimplif},
    {"Chinese Traditional (MS-DOS)", DOSChineseTrad},
    {"Croatian (Mac OS)", MacCroatian},
    {"Cyrillic (MS-DOS)", DOSCyrillic},
    {"Cyrillic (Mac OS)", MacCyrillic},
    {"Cyrillic (Windows)", WindowsCyrillic},
    {"Devanagari (Mac OS)", MacDevanagari},
    {"Dingbats (Mac OS)", MacDingbats},
    {"Ethiopic (Mac OS)", MacEthiopic},
    {"ExtArabic (Mac OS)", MacExtArabic},
    {"Gaelic (Mac OS)", MacGaelic},
    {"Georgian (Mac OS)", MacGeorgian},
    {"Greek (MS-DOS)", DOSGreek},
    {"Greek (Mac OS)", MacGreek},
    {"Greek (Windows)", WindowsGreek},
    {"Greek1 (MS-DOS)", DOSGreek1},
    {"Greek2 (MS-DOS)", DOSGreek2},
    {"Gujarati (Mac OS)", MacGujarati},
    {"Gurmukhi (Mac OS)", MacGurmukhi},
    {"Hebrew (MS-DOS)", DOSHebrew},
    {"Hebrew (Mac OS)", MacHebrew},
    {"Hebrew (Windows)", WindowsHebrew},
    {"Icelandic (MS-DOS)", DOSIcelandic},
    {"Icelandic (Mac OS)", MacIcelandic},
    {"Japanese (MS-DOS)", DOSJapanese},
    {"Kannada (Mac OS)", MacKannada},
    {"Khmer (Mac OS)", MacKhmer},
    {"KOI8_R", KOI8R},
    {"Korean (MS-DOS)", DOSKorean},
    {"Korean Johab (Windows)", WindowsKoreanJohab},
    {"Laotian (Mac OS)", MacLaotian},
    {"Latin1 (MS-DOS)", DOSLatin1},
    {"Latin1 (ISO)", ISOLatin1},
    {"Latin2 (MS-DOS)", DOSLatin2},
    {"Latin2 (ISO)", ISOLatin2},
    {"Latin2 (Windows)", WindowsLatin2},
    {"Latin3 (ISO)", ISOLatin3},
    {"Latin4 (ISO)", ISOLatin4},
    {"Latin5 (ISO)", ISOLatin5},
    {"Latin5 (Windows)", WindowsLatin5},
    {"Latin6 (ISO)", ISOLatin6},
    {"Latin7 (ISO)", ISOLatin7},
    {"Latin8 (ISO)", ISOLatin8},
    {"Latin9 (ISO)", ISOLatin9},
    {"Latin Arabic (ISO)", ISOLatinArabic},
    {"Latin Cyrillic (ISO)", ISOLatinCyrillic},
    {"Latin Greek (ISO)", ISOLatinGreek},
    {"Latin Hebrew (ISO)", ISOLatinHebrew},
    {"Latin US (MS-DOS)", DOSLatinUS},
    {"Malayalam (Mac OS)", MacMalayalam},
    {"Mongolian (Mac OS)", MacMongolian},
    {"Nordic (MS-DOS)", DOSNordic},
    {"Oriya (Mac OS)", MacOriya},
    {"Portuguese (MS-DOS)", DOSPortuguese},
    {"Romanian (Mac OS)", MacRomanian},
    {"Roman Latin1 (Mac OS)", MacRomanLatin1},
    {"Russian (MS-DOS)", DOSRussian},
    {"Sinhalese (Mac OS)", MacSinhalese},
    {"Symbol (Mac OS)", MacSymbol},
    {"Tamil (Mac OS)", MacTamil},
    {"Telugu (Mac OS)", MacTelugu},
    {"Thai (MS-DOS)", DOSThai},
    {"Thai (Mac OS)", MacThai},
    {"Tibetan (Mac OS)", MacTibetan},
    {"Turkish (MS-DOS)", DOSTurkish},
    {"Turkish (Mac OS)", MacTurkish},
    {"Vietnamese (Mac OS)", MacVietnamese},
    {"Vietnamese (Windows)", WindowsVietnamese},
};

// Eleven common rows plus eighty others. Once filled, the popup holds these 91 rows and one
// separator.
static_assert(std::size(Common) + std::size(Others) == 91);

// Appends the rows in array order. Each tag is a number, not text, unlike the string tags of the
// fixed popups in the settings table.
void addRows(PopupMenuQVR &popup, std::span<const Encoding> encodings)
{
    for (const Encoding &encoding : encodings)
        popup.AddRowWithTagQVR(QString::fromLatin1(encoding.caption), encoding.base);
}

} // namespace

// Runs each time the load reaches afpServerEncoding, so every load starts from the full list.
void ccAFPSettings::PopulateEncodings()
{
    PopupMenuQVR *popup = popSharingEncoding();
    // Clearing also drops any row that selectTag added for an unlisted stored value on an earlier
    // load.
    popup->clear();
    addRows(*popup, Common);
    // count() is 11 at this point, so the separator takes index 11 and the other encodings follow
    // from index 12.
    popup->insertSeparator(popup->count());
    addRows(*popup, Others);
    // Leaves no row selected, so the load's selectTag sets the selection from the file.
    popup->setCurrentIndex(-1);
}
