/*
 * Finds what a text is about by looking for listed words of several languages, and gives each
 * topic a category string. The text is lowercased, its ё becomes е, and it is cut into words; how
 * an entry is written decides whether it is tried as a whole word, as a stem or as a substring.
 * Topics are tried in the order of their enum values and the first with a matching entry wins, so
 * the enum and the table of lists must keep the same order. The lists are constant and nothing is
 * remembered between calls.
 */
#include "main/pet/PetWords.h"

#include <algorithm>

#include "platform/text/Unicode.h"

namespace tessaline {

namespace {

using List = std::vector<std::string_view>;

// Entries here and below are compared with normalised text, so they must be in lowercase and use е
// for ё, or they can never match. A trailing "*" makes a stem: "привет*" also takes "приветик",
// while the bare "hi" does not take "hide".
const List kGreetings = {
    "привет*", "здравствуй*", "хай",        "hello",   "hey",    "hi",   "салют*",
    "добр*",   "hallo",       "servus",     "bonjour", "coucou", "hola", "buenas",
    "привіт*", "вітаю",       "こんにちは", "やあ",    "你好",   "嗨",
};
// The short forms are whole words on purpose of meaning: a stem "кот*" would also take "который",
// and "chat*" would take "chatting".
const List kCat = {
    "кот",    "кота", "коту",  "коты",    "котом",  "котов",   "котэ",    "котик*", "котя*",
    "кошк*",  "мяу*", "cat",   "cats",    "kitty",  "kitten*", "meow*",   "katze*", "kätzchen",
    "miau*",  "chat", "chats", "chaton*", "miaou*", "gato*",   "gatito*", "кіт",    "кота",
    "котик*", "猫",   "ねこ",  "ネコ",    "にゃ",   "喵",
};
const List kCapybara = {
    "капибар*", "капи", "capy*", "capibara*", "капібар*", "カピバラ", "水豚",
};
// "утен*" is the stem that catches "утёнок", which arrives here as "утенок".
const List kDuck = {
    "утк*",    "утя*",  "утен*",   "уточ*",   "кря*",     "duck*",  "quack*",
    "ente",    "enten", "entchen", "canard*", "caneton*", "pato",   "patos",
    "patito*", "cuac*", "качк*",   "качен*",  "カモ",     "アヒル", "鸭",
};
const List kSanta = {
    "санта",          "санта-клаус", "санта клаус", "санту",          "санты",
    "santa claus",    "дед мороз",   "деда мороза", "деду морозу",    "дедушка мороз",
    "дедушки мороза", "дедмороз*",   "santa",       "weihnachtsmann", "père noël",
    "pere noel",      "papá noel",   "papa noel",   "дід мороз",      "діда мороза",
    "サンタ",         "圣诞老人",    "новый год",   "новым годом",    "новогод*",
    "новий рік",      "новим роком", "елк*",        "снег*",          "сніг*",
    "snow*",          "christmas",   "xmas",        "new year",       "neujahr",
    "weihnacht*",     "schnee*",     "noël",        "nouvel an",      "neige*",
    "navidad",        "año nuevo",   "nieve*",      "різдв*",         "クリスマス",
    "お正月",         "あけおめ",    "新年",        "圣诞",           "雪",
};
const List kFox = {
    "лиса",    "лисы",  "лису",  "лисой",   "лисе",   "лисичк*", "лисен*",
    "лисиц*",  "лис",   "fox",   "foxes",   "foxy",   "fuchs",   "füchs*",
    "renard*", "zorro", "zorra", "zorrit*", "キツネ", "きつね",  "狐",
};
const List kDragon = {
    "дракон*", "dragon*", "drache*", "dragón",     "огонь",    "огня", "огонек", "fire",
    "feuer",   "fuego",   "вогонь",  "дракончик*", "ドラゴン", "竜",   "龍",     "龙",
};
const List kMouse = {
    "мышь", "мышка", "мышки",  "мышку", "мышкой", "мышонок", "мыши",   "мышей",  "mouse", "mice",
    "maus", "mäuse", "souris", "ratón", "raton",  "ratones", "ネズミ", "ねずみ", "老鼠",
};
const List kGift = {
    "подар*",  "gift*",   "present",  "presents",   "geschenk*",
    "cadeau*", "regalo*", "подарун*", "プレゼント", "礼物",
};
const List kSleep = {
    "спать",   "спатки",   "сплю",    "спим",     "сон",     "сна",   "спокойной",
    "ночи",    "ночь",     "баиньки", "sleep*",   "night",   "zzz*",  "устал*",
    "schlaf*", "müde",     "dodo",    "dormir",   "fatigu*", "sueño", "cansad*",
    "спати",   "добраніч", "втомив*", "おやすみ", "眠い",    "晚安",  "睡觉",
};
const List kParty = {
    "🎉",           "🥳",        "ура",        "праздник*",    "рожден*", "party",   "поздрав*",
    "feier*",      "geburtstag*", "fête",       "anniversaire", "youpi",   "fiesta*", "cumpleaños",
    "felicidades", "свято*",      "おめでとう", "誕生日",       "生日",    "派对",
};
// "есть" alone can also mean "there is", so it counts only within "есть хочу"; the space makes
// that entry a substring, matched in just this word order.
const List kFood = {
    "еда",   "еды",    "еду",   "обед*", "кушать", "есть хочу", "вкусн*", "ням*", "food", "🍕",
    "🍰",     "пицц*",  "торт*", "essen", "hunger", "lecker",    "manger", "faim", "miam", "comida",
    "comer", "hambre", "їжа",   "їсти",  "смачн*", "ごはん",    "おなか", "吃",   "饭",   "饿",
};
const List kLove = {
    "люблю",  "любов*", "love*", "❤",     "♥",      "💕",  "сердц*",
    "liebe*", "amour",  "amor",  "кохаю", "大好き", "爱",
};
const List kMusic = {
    "музык*", "music", "🎵",       "🎶",      "песн*",  "танц*",  "dance*",
    "musik",  "tanz*", "musique", "danse*", "música", "musica", "bail*",
    "музик*", "пісн*", "音楽",    "ダンス", "音乐",   "跳舞",
};
const List kRobot = {
    "робот",  "роботы",  "роботов", "роботик",  "роботик*", "robot",
    "robots", "roboter", "robô",    "ロボット", "机器人",
};
const List kAlien = {
    "пришел*",       "пришельц*",       "инопланет*", "нло",
    "прибул*",       "alien*",          "ufo",        "ufos",
    "außerirdisch*", "extraterrestre*", "ovni",       "extraterrestre",
    "エイリアン",    "宇宙人",          "ufo",        "外星人",
    "飞碟",
};
// The stem "робот*" is the Ukrainian word for work, but it fits robots too. The robot list is
// tried earlier and holds its forms as whole words, so "роботы" gives the robot topic, while
// "робота" passes it by and ends here.
const List kWork = {
    "работ*",  "дедлайн*", "work*",     "deadline*", "занят*", "не отвлек", "фокус*",
    "focus*",  "arbeit*",  "konzentr*", "travail*",  "boulot", "trabaj*",   "робот*",
    "зайнят*", "仕事",     "集中",      "工作",      "加班",
};
const List kRumpel = {
    "румпель*", "rumpel*", "grigrigredinmenufretin", "outroupistache", "ルンペル", "侏儒怪",
};
const List kKrampus = {
    "крампус*",
    "krampus*",
    "クランプス",
    "坎卜斯",
};
const List kGold = {
    "золот*", "солом*",   "прял*",  "прядк*", "gold*", "straw", "spinning wheel",
    "stroh",  "spinnrad", "paille", "rouet",  "oro",   "paja",  "rueca",
    "黄金",   "わら",     "糸車",   "稻草",   "纺车",  "金子",
};
const List kBell = {
    "колокол*",   "бубен*",  "бубенц*",  "бубенч*",   "дзвоник*",  "дзвіноч*", "дзвін",
    "bell",       "bells",   "jingle*",  "glocke*",   "glöckchen", "schelle*", "cloche*",
    "clochette*", "grelot*", "campana*", "cascabel*", "ベル",      "鈴",       "铃",
};

// Gives PetTopic::none something to refer to in list(); topic() stops before reaching it.
const List kNone = {};

// A phrase entry holds something other than letters and "*", a space, or a character beyond
// the Japanese punctuation block (kana, CJK, emoji); it matches as a substring.
bool phrase(const std::u32string& entry) {
    // Such entries could not be found among the words of tokens(): "санта-клаус" would be split at
    // the hyphen, an emoji is dropped as a separator, and Japanese or Chinese text has no spaces,
    // so a whole sentence may come out as one word. The "*" is excused, or each stem would count
    // as a phrase.
    return std::any_of(entry.begin(), entry.end(), [](char32_t c) {
        return c == U' ' || c > 0x303F || (c != U'*' && !text::isLetter(c));
    });
}

}  // namespace

namespace PetWords {

std::string normalised(std::string_view value) {
    std::u32string points = text::codePoints(text::lowercased(value));
    std::replace(points.begin(), points.end(), U'ё', U'е');
    return text::fromCodePoints(points);
}

std::vector<std::string> tokens(std::string_view normalisedText) {
    std::vector<std::string> out;
    std::u32string word;
    // Skipping an empty word keeps runs of separators from producing empty strings: "hi, cat!"
    // gives just "hi" and "cat".
    const auto flush = [&] {
        if (!word.empty()) out.push_back(text::fromCodePoints(word));
        word.clear();
    };
    for (char32_t c : text::codePoints(normalisedText)) {
        if (text::isLetter(c) || text::isDecimalDigit(c)) {
            word.push_back(c);
        } else {
            flush();
        }
    }
    // The last word has no separator after it when the text ends in a letter or digit, so it must
    // be stored here.
    flush();
    return out;
}

bool matches(std::string_view entry, std::string_view normalisedText,
             const std::vector<std::string>& words) {
    const std::u32string points = text::codePoints(entry);
    if (phrase(points)) {
        std::string bare(entry);
        std::erase(bare, '*');
        // An empty needle would be found in every text, hence the check before the search.
        return !bare.empty() && normalisedText.find(bare) != std::string_view::npos;
    }
    if (!entry.empty() && entry.back() == '*') {
        // The star is a single byte, so cutting one byte leaves the letters of the stem whole. An
        // entry of "*" alone would leave an empty stem and match any text that has a word.
        const std::string_view stem = entry.substr(0, entry.size() - 1);
        return std::any_of(words.begin(), words.end(),
                           [&](const std::string& word) { return word.starts_with(stem); });
    }
    return std::find(words.begin(), words.end(), entry) != words.end();
}

const std::vector<std::string_view>& list(PetTopic topic) {
    // The enum value is used as the index with no range check. A new topic needs its list at the
    // same position here, and kNone must stay at the position of PetTopic::none.
    static const List* const lists[] = {
        &kGreetings, &kCat,    &kCapybara, &kDuck, &kSanta, &kFox,   &kDragon, &kMouse,
        &kGift,      &kSleep,  &kParty,    &kFood, &kLove,  &kMusic, &kRobot,  &kAlien,
        &kWork,      &kRumpel, &kKrampus,  &kGold, &kBell,  &kNone};
    return *lists[static_cast<int>(topic)];
}

// The order of topics decides, not the order of words: "cat hello" gives greetings, since that
// list is first. Empty text matches no entry and gives PetTopic::none.
PetTopic topic(std::string_view value) {
    const std::string text = normalised(value);
    const std::vector<std::string> words = tokens(text);
    // Relies on PetTopic::none coming after the topics that have words; one placed behind it would
    // never be tried.
    for (int i = 0; i < static_cast<int>(PetTopic::none); ++i) {
        const auto candidate = static_cast<PetTopic>(i);
        for (const std::string_view entry : list(candidate))
            if (matches(entry, text, words)) return candidate;
    }
    return PetTopic::none;
}

std::string category(PetTopic topic) {
    switch (topic) {
        case PetTopic::greetings:
            return "hello";
        case PetTopic::cat:
            return "cat";
        case PetTopic::capybara:
            return "capy";
        case PetTopic::duck:
            return "duck";
        case PetTopic::santa:
            return "santa";
        case PetTopic::fox:
            return "fox";
        case PetTopic::dragon:
            return "dragon";
        case PetTopic::mouse:
            return "mouse";
        case PetTopic::gift:
            return "gift";
        case PetTopic::sleep:
            return "sleep";
        case PetTopic::food:
            return "food";
        case PetTopic::love:
            return "love";
        case PetTopic::work:
            return "work";
        case PetTopic::none:
            return "other";
        // Topics without a case, such as party, music or bell, give an empty string, which differs
        // from the "other" of a text with no topic. A newly added topic also lands here without a
        // compiler warning.
        default:
            return "";
    }
}

}  // namespace PetWords

}  // namespace tessaline
