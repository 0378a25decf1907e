/*
 * Two fixed tables of UTF-8 strings that code including this header can index to build generated
 * record titles (kSlova) and person names (kJmena). Being inline variables, each table is one
 * array shared by every translation unit that includes the header. Neither table stores its
 * length, so callers take it with std::size. Some words occur more than once in kSlova, so a
 * uniform index picks those words more often.
 */
#pragma once
// Czech-looking words (UTF-8) for generated titles and names.
inline const char* const kSlova[] = {
    "pelíšky",     "kolja",     "obecná",  "škola",     "vesničko",    "má",      "středisková", "postřižiny",
    "hoří",        "má",        "panenko", "ostře",     "sledované",   "vlaky",   "limonádový",  "joe",
    "marečku",     "podejte",   "mi",      "pero",      "černí",       "baroni",  "slunce",      "seno",
    "jahody",      "pane",      "účetní",  "dobrý",     "voják",       "švejk",   "cesta",       "do",
    "hlubin",      "študákovy", "duše",    "tři",       "oříšky",      "pro",     "popelku",     "princ",
    "večernice",   "šíleně",    "smutná",  "princezna", "kdo",         "chce",    "zabít",       "jessii",
    "jak",         "utopit",    "doktora", "mráčka",    "adéla",       "ještě",   "nevečeřela",  "ať",
    "žijí",        "duchové",   "dívka",   "na",        "koštěti",     "pan",     "tau",         "arabela",
    "návštěvníci", "nemocnice", "okraji",  "města",     "žena",        "za",      "pultem",      "chalupáři",
    "sanitka",     "létající",  "čestmír", "lucie",     "postrach",    "ulice",   "bylo",        "nás",
    "pět",         "rozmarné",  "léto",    "spalovač",  "mrtvol",      "valerie", "týden",       "divů",
    "markéta",     "lazarová",  "údolí",   "včel",      "ucho",        "žert",    "konec",       "srpna",
    "hotelu",      "ozon",      "lásky",   "jedné",     "plavovlásky", "hoří",    "ma",          "panenko",
    "světla",      "zlatých",   "růží",    "modrý",     "pták",        "kočár",   "dvůr",        "řeka",
    "hvězda",      "krtek",     "dům"};
// Every entry is two words, first name then surname, separated by a single space, so a caller can
// split an entry at the space.
inline const char* const kJmena[] = {
    "Jiří Menzel",      "Miloš Forman",       "Jan Svěrák",       "Věra Chytilová", "Karel Zeman",
    "Václav Vorlíček",  "Juraj Herz",         "František Vláčil", "Ivan Passer",    "Jan Hřebejk",
    "Karel Gott",       "Helena Vondráčková", "Marta Kubišová",   "Karel Čapek",    "Bohumil Hrabal",
    "Milan Kundera",    "Josef Škvorecký",    "Jaroslav Hašek",   "Božena Němcová", "Alois Jirásek",
    "Ladislav Smoljak", "Zdeněk Svěrák",      "Oldřich Lipský",   "Hana Hegerová"};
