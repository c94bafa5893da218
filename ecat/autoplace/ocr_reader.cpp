/*
 * Reads one word per box of a grey image with Tesseract, splitting the boxes between the calling
 * thread and one extra thread. Recognisers come from a process-wide pool keyed by language,
 * through Lent, which sets the image when one is taken and gives it back when destroyed. Each box
 * is read in Russian first. An English recogniser is borrowed only once some reading needs a
 * second try.
 */
#include "autoplace/ocr_reader.h"

#include <tesseract/baseapi.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ecat::autoplace {

namespace {

// Below this confidence a Russian reading with letters is tried again in English. Digits read the
// same in both.
constexpr int kSecondReading = 60;

// Returns null when Init fails, as when the language data cannot be loaded; callers report that as
// missing data.
std::unique_ptr<tesseract::TessBaseAPI> recogniser(const char *language)
{
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    // No dictionary: callouts are codes, not words of a language. Drawings are dark on light:
    // no second reading of doubtful words as light on dark.
    std::vector<std::string> names{"load_system_dawg", "load_freq_dawg", "debug_file", "tessedit_do_invert"};
    std::vector<std::string> values{"0", "0", "/dev/null", "0"};
    if (api->Init(nullptr, language, tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0)
        return nullptr;
    api->SetPageSegMode(tesseract::PSM_SINGLE_WORD);
    api->SetVariable("tessedit_char_whitelist", calloutCharacters().toUtf8().constData());
    return api;
}

// Loading a recogniser's data takes longer than reading a drawing's words: they are kept for the
// next drawing, each used by one thread at a time.
class RecogniserPool {
public:
    // The lock covers only taking from the free list. A new recogniser is loaded outside it, so
    // the other reading thread is not held up meanwhile.
    std::unique_ptr<tesseract::TessBaseAPI> take(const std::string &language)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            auto &free = m_free[language];
            if (!free.empty()) {
                auto api = std::move(free.back());
                free.pop_back();
                return api;
            }
        }
        return recogniser(language.c_str());
    }
    void give(const std::string &language, std::unique_ptr<tesseract::TessBaseAPI> api)
    {
        if (!api)
            return;
        // Clear drops the last image and results before the recogniser is stored. Null recognisers
        // are never stored, so the next take tries loading again.
        api->Clear();
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_free[language].push_back(std::move(api));
    }

private:
    std::mutex m_mutex;
    std::map<std::string, std::vector<std::unique_ptr<tesseract::TessBaseAPI>>> m_free;
};

RecogniserPool &pool()
{
    static RecogniserPool instance;
    return instance;
}

// A recogniser from the pool, set on one image, back to the pool when done.
class Lent {
public:
    // m_language is declared before m_api, so it is already set when take uses it.
    Lent(const char *language, const QImage &grey) : m_language(language), m_api(pool().take(m_language))
    {
        if (!m_api)
            return;
        m_api->SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
        m_api->SetSourceResolution(300);
    }
    ~Lent() { pool().give(m_language, std::move(m_api)); }
    Lent(const Lent &) = delete;
    Lent &operator=(const Lent &) = delete;
    explicit operator bool() const { return m_api != nullptr; }
    tesseract::TessBaseAPI &operator*() const { return *m_api; }

private:
    std::string m_language;
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
};

// Whitespace is collapsed and then removed, so "1 2" becomes "12". With no text back the word
// stays empty with confidence 0.
OcrWord readOne(tesseract::TessBaseAPI &api, const QRect &box)
{
    OcrWord word;
    api.SetRectangle(box.x(), box.y(), box.width(), box.height());
    std::unique_ptr<char[]> text(api.GetUTF8Text());
    if (text) {
        word.text = QString::fromUtf8(text.get()).simplified().remove(QLatin1Char(' '));
        word.confidence = api.MeanTextConf();
    }
    return word;
}

// Writes boxes from..to-1 into the same slots of the presized words. The two threads use separate
// slots, so no lock is needed.
bool readBoxes(const QImage &grey, const QList<QRect> &boxes, qsizetype from, qsizetype to, std::vector<OcrWord> *words,
               QString *error, const WantedText &wanted)
{
    if (from >= to)
        return true;
    const Lent russian("rus", grey);
    std::optional<Lent> english;
    if (!russian) {
        *error = QStringLiteral("Tesseract with Russian and English data is not installed");
        return false;
    }
    for (qsizetype i = from; i < to; ++i) {
        const QRect box = boxes[i].intersected(grey.rect());
        if (box.isEmpty())
            continue;
        OcrWord word = readOne(*russian, box);
        const bool letters = std::any_of(word.text.cbegin(), word.text.cend(), [](QChar c) { return c.isLetter(); });
        const bool isWanted = wanted && wanted(word.text);
        // A second, English reading is tried when the Russian one has letters, confidence under
        // kSecondReading and is not wanted, or whenever a wanted test is given and fails. With a
        // test, the English reading replaces the Russian only if it passes; without one, only if
        // its confidence is higher.
        if ((word.confidence < kSecondReading && letters && !isWanted) || (wanted && !isWanted)) {
            if (!english)
                english.emplace("eng", grey);
            if (!*english) {
                *error = QStringLiteral("Tesseract with Russian and English data is not installed");
                return false;
            }
            const OcrWord latin = readOne(**english, box);
            const bool latinWanted = wanted && wanted(latin.text);
            if (latinWanted || (!wanted && latin.confidence > word.confidence))
                word = latin;
        }
        word.box = boxes[i];
        (*words)[size_t(i)] = word;
    }
    return true;
}

} // namespace

QString calloutCharacters()
{
    QString set = QStringLiteral("0123456789-.");
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        set += QChar(c);
    for (char16_t c = u'a'; c <= u'z'; ++c)
        set += QChar(c);
    for (char16_t c = u'А'; c <= u'я'; ++c)
        set += QChar(c);
    set += QStringLiteral("Ёё");
    return set;
}

QList<OcrWord> readWords(const QImage &grey, const QList<QRect> &boxes, QString *error, const WantedText &wanted)
{
    std::vector<OcrWord> words(size_t(boxes.size()));
    // Two halves on two threads: the recogniser is the slow part.
    const qsizetype half = boxes.size() / 2;
    QString errors[2];
    bool ok[2] = {true, true};
    std::thread other([&] { ok[1] = readBoxes(grey, boxes, half, boxes.size(), &words, &errors[1], wanted); });
    ok[0] = readBoxes(grey, boxes, 0, half, &words, &errors[0], wanted);
    other.join();
    // The first failing half's message is reported and the whole result is empty, even if the
    // other half succeeded.
    for (int i = 0; i < 2; ++i) {
        if (!ok[i]) {
            if (error)
                *error = errors[i];
            return {};
        }
    }
    return QList<OcrWord>(words.begin(), words.end());
}

} // namespace ecat::autoplace
