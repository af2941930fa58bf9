/*
 * Fills a Texts record with the game's Czech wording, section by section, by plain assignment,
 * except that the chapter and tutorial names are numbered in loops and the intro subtitles are
 * appended with durations from introDurations. A few lines are built from others:
 * credits.makerName, menu.buttonA and menu.buttonB are read here but never set, so they carry
 * whatever the record held when it was passed in. Tokens such as #Move, #Undo and #Chapter, a bare
 * "#", "{}" slots and |bar| marks stay as they are; only the words around them are Czech.
 */
#include "game/shell/TextsContent.h"

#include <string>

// The player is addressed informally ("ty"), and in forms that do not depend on the
// player's gender. The control names stand in the genitive: the texts use them after
// "pomocí" (using) and "stiskem" (by pressing).
void fillCzechTexts(Texts& texts) {
    Texts::Credits& credits = texts.credits;
    // The first role joins five names with tabs and middle dots; keep those separators and
    // translate only the words between them.
    credits.roles = {"Grafika\t·\tDesign\t·\tProgramování\t·\tZvuk\t·\tHudba", "Obrázky",
                     "Písma"};
    credits.developedBy = "Vývoj";
    credits.additionalSupport = "Další podpora";
    credits.specialThanks = "Zvláštní poděkování";

    Texts::DemoScreen& demo = texts.demoScreen;
    demo.availableFrom = "K dispozici od 26. května 2023!";
    demo.availableNow = "Nyní k dispozici!";
    demo.buy = "Koupit";
    demo.demo = "Demo";
    demo.addToWishlist = "Přidat do seznamu přání";

    Texts::EndOfLevel& end = texts.endOfLevel;
    end.levelCompleted = "Úroveň splněna";
    end.levelFailed = "Úroveň nesplněna";
    end.mainMenu = "Hlavní nabídka";
    end.blocks = "Kostky";
    end.powerOrbs = "Částice";
    end.time = "Čas";
    end.moves = "Tahy";
    // The trailing # belongs to the text's layout and stays in the translation, as it does in
    // pause.skipTokensLeft.
    end.chapterUnlocked = "Odemčena kapitola #";
    end.memoryUnlocked = "Odemčena vzpomínka";
    end.skipTokenEarned = "Získán žeton přeskočení";
    // #Undo is the same control token the tooltips and tutorials use, and it follows "stiskem"
    // because the controlNames entries are in the genitive. The last two tips open with the
    // #Chapter token, which is not a word to translate.
    end.tips = {
        "Mnoho úrovní je souměrných.",
        "Nezapomeň, že na pořadí záleží.",
        "Vždy měj přehled o svém postupu.",
        "Žetony přeskočení jsou vzácné. Používej je uvážlivě.",
        "Snaž se nevybíjet víc kostek, než je nutné.",
        "Nedělej pořád dokola stejné chyby.",
        "Postupuj opatrně a vždy mysli o krok dopředu.",
        "Za dokončení každé kapitoly získáš žeton přeskočení.",
        "Chyba? Poslední tah můžeš vrátit stiskem #Undo.",
        "Dobře si rozmysli, kde začneš. První krok může být rozhodující.",
        "Vždy sleduj, kolik ti zbývá tahů.",
        "K odemčení vzpomínky musíš nejdřív sebrat hvězdu.",
        "Sebrat hvězdu není povinné. Hádanka se tím ale může ztížit.",
        "#Chapter K odemčení další kapitoly musíš v té současné dokončit 15 úrovní.",
        "#Chapter Další kapitolu můžeš odemknout o něco dřív, když v té současné sebereš "
        "12 hvězd.",
    };

    texts.fmodAttribution =
        "Glimmerfall přehrává zvuk vlastním zvukovým enginem s knihovnou SDL2 a "
        "dekodérem Ogg Vorbis od Xiph.Org.";

    Texts::Menu& menu = texts.menu;
    menu.mute = "Ztlumit";
    menu.music = "Hudba";
    menu.soundEffects = "Zvukové efekty";
    menu.activate = "Aktivovat";
    menu.leftStick = "Levá páčka";
    menu.backUndo = "Zpět · Vrátit tah";
    menu.move = "Pohyb";
    menu.pause = "Pauza";
    menu.gamepad = "Gamepad";
    menu.vibration = "Vibrace";
    menu.start = "Start";
    // Three descriptions in the order of Config::difficulty (casual, normal, expert), the same
    // order as difficultyNames. Each description is five short lines.
    menu.difficultyDescriptions = {
        {"Pro hráče, kteří jsou", "ochotni častěji přijmout pomoc", "", "Obtížnost můžeš kdykoli",
         "změnit v nastavení."},
        {"Pro hráče, kteří chtějí", "hrát hru tak, jak byla zamýšlena", "",
         "Obtížnost můžeš kdykoli", "změnit v nastavení."},
        {"Pro zkušené hráče,", "kteří se nebojí výzev", "", "Obtížnost můžeš kdykoli",
         "změnit v nastavení."},
    };
    menu.achievements = "Úspěchy";
    menu.credits = "Tvůrci";
    menu.intro = "Úvod";
    menu.stats = "Statistiky";
    menu.tutorials = "Tutoriály";
    menu.language = "Jazyk";
    menu.difficulty = "Obtížnost";
    menu.difficultyNames = {"Pohodová", "Normální", "Expertní"};
    menu.continueEntry = "Pokračovat";
    menu.play = "Hrát";
    menu.album = "Album";
    menu.options = "Nastavení";
    menu.extras = "Extra";
    menu.quitGame = "Ukončit hru";
    menu.switchUser = "Změnit uživatele";
    // {} is a slot for a value; the translation must keep exactly one.
    menu.welcome = "Vítej, {}!";
    menu.audio = "Zvuk";
    menu.controls = "Ovládání";
    menu.game = "Hra";
    menu.video = "Obraz";
    menu.resetProgress = "Smazat postup";
    // The names are numbered from 1 through i + 1, and the loop runs over the array's own size, so
    // every entry gets a name, e.g. index 0 gives "Kapitola 1".
    for (std::size_t i = 0; i < menu.chapterNames.size(); ++i) {
        menu.chapterNames[i] = "Kapitola " + std::to_string(i + 1);
    }
    menu.randomLevel = "Náhodná úroveň";
    menu.completion = "Postup";
    menu.timePlayed = "Celková doba hraní";
    menu.timeInAlbum = "Čas strávený v albu";
    menu.longestLevel = "Nejdéle hraná úroveň";
    menu.mostRepeatedLevel = "Nejčastěji opakovaná úroveň";
    menu.artifactsFound = "Nalezeno artefaktů";
    menu.memoriesUnlocked = "Odemčeno vzpomínek";
    menu.blocksCharged = "Nabito kostek";
    menu.blocksDischarged = "Vybito kostek";
    menu.orbsEmitted = "Vyzářeno částic";
    menu.blocksUsed = "Použito kostek";
    menu.brightness = "Jas";
    menu.display = "Obrazovka";
    menu.fullscreen = "Celá obrazovka";
    menu.windowed = "Okno";
    menu.resolution = "Rozlišení";
    menu.vsync = "V-Sync";
    menu.apply = "Použít";
    menu.camera = "Kamera";
    menu.camera2D = "2D";
    menu.camera3D = "3D";
    menu.frameRate = "Snímková frekvence";
    menu.unlimited = "Neomezená";
    menu.resolutionScale = "Velikost rozlišení";
    // Same numbering as chapterNames: index 0 gives "Tutoriál 1".
    for (std::size_t i = 0; i < menu.tutorialNames.size(); ++i) {
        menu.tutorialNames[i] = "Tutoriál " + std::to_string(i + 1);
    }
    menu.back = "Zpět";
    // Built from credits.makerName, which this function never sets; presentsLine below is built
    // the same way.
    menu.closingLine = "© 2023 " + credits.makerName + ". Všechna práva vyhrazena.";
    menu.pressAnyButton = "Stiskni libovolné tlačítko";
    menu.areYouSure = "Opravdu?";
    menu.yes = "Ano";
    menu.no = "Ne";
    menu.on = "Zapnuto";
    menu.off = "Vypnuto";
    menu.newBadge = "Nové!";
    menu.next = "Následující";
    menu.previous = "Předchozí";

    texts.presentsLine = credits.makerName + " představuje";
    // The array is sized by introDurations, and it has seven initialisers, so an introDurations
    // with fewer than seven entries would not compile. The loop pairs each line with the duration
    // at its index, so a new line needs a matching duration.
    const std::array<const char*, introDurations.size()> intro = {
        "Kdysi jsme byli světlem, které bdělo nad tímto světem.",
        "Pak jsme padali, jiskra za jiskrou, až z nás zbyl jen třpyt…",
        "uzavřený za bariérou.",
        "Už si nepamatujeme, kým jsme byli.",
        "Každá bariéra má ale svá slabá místa a každá vzpomínka zanechává stopu.",
        "Pomoz nám nabrat sílu a prorazit, kostku po kostce.",
        "Dřív, než zhasne poslední zbytek našeho světla.",
    };
    for (std::size_t i = 0; i < introDurations.size(); ++i) {
        // push_back appends, so these lines go after whatever introSubtitles already held.
        texts.introSubtitles.push_back({intro[i], introDurations[i]});
    }
    // The outer braces belong to std::array and the inner ones to its built-in array. There are
    // five groups, as many as stageNames has names, and each line carries -1.0f where the intro
    // lines take a duration from introDurations.
    texts.chapterSubtitles = {{
        {
            {"Vrací se první vzpomínka: svět tak mladý, že ještě věřil na zázraky.", -1.0f},
            {"Lidé si o nás u ohňů vyprávěli příběhy…", -1.0f},
            {"a v každém z nich jsme byli bohové.", -1.0f},
            {"Nikdy jsme nebyli bohové. Jen světlo, které se naučilo naslouchat.", -1.0f},
            {"Oni ale naslouchali nám, a to stačilo.", -1.0f},
            {"Bariéra slábne. Ještě zbývá tolik, na co si vzpomenout.", -1.0f},
        },
        {
            {"Pšeničná pole, tichá cesta a okno, ve kterém se svítilo dlouho do noci.", -1.0f},
            {"Už se k nám nemodlili, ale pořád k nám vzhlíželi…", -1.0f},
            {"kdykoli sklidili úrodu a večery se prodloužily.", -1.0f},
            {"Stali jsme se součástí jejich domova.", -1.0f},
        },
        {
            {"Tam, kde bývala pole, vyrostl les a uchoval jejich tajemství.", -1.0f},
            {"Někde mezi kořeny jsme poprvé zabloudili.", -1.0f},
            {"Byli jsme neklidní a pyšní…", -1.0f},
            {"a čím víc jsme chtěli, tím temnější les byl.", -1.0f},
            {"Stromy si ale naše jména pamatují dodnes.", -1.0f},
        },
        {
            {"Oceán pohltil pobřeží.", -1.0f},
            {"Přicházel pomalu, jeden tichý příliv za druhým.", -1.0f},
            {"Namlouvali jsme si, že je to jen počasí.", -1.0f},
            {"Každá vlna ale odnášela kus našeho světla…", -1.0f},
            {"a my jsme neudělali nic, abychom ho udrželi.", -1.0f},
            {"Teď si vzpomínáme, proč jsme byli uzavřeni.", -1.0f},
        },
        {
            {"Nic už tu neroste. I vítr zapomněl, kudy vát.", -1.0f},
            {"Hledali jsme někoho, koho bychom z toho všeho mohli vinit…", -1.0f},
            {"lidi, moře, plynoucí léta.", -1.0f},
            {"Bariéra ale nikdy nebyla vězením. Byla štítem.", -1.0f},
            {"Postavili jsme ji sami, abychom nespálili to, co zbylo.", -1.0f},
            {"Byli jsme to my všichni.", -1.0f},
            {"A jen my všichni to můžeme napravit.", -1.0f},
        },
    }};

    Texts::Pause& pause = texts.pause;
    pause.quitToDesktop = "Ukončit hru";
    pause.quitToMainMenu = "Do hlavní nabídky";
    pause.resume = "Pokračovat";
    pause.restart = "Začít znovu";
    pause.skip = "Přeskočit";
    pause.skipTokensLeft = "(Zbývající žetony přeskočení: #)";

    // continuePrompt gets the same wording as finishPrompt, so the two prompts read alike.
    texts.finishPrompt = "Stiskni libovolné tlačítko";
    texts.continuePrompt = texts.finishPrompt;

    // Four groups of tooltip lines. |nabitím| uses the bar marks that highlightFormat describes,
    // and #Undo is the control token used in the tips.
    texts.tooltipTexts = {{
        {
            "Podívej, padlá hvězda! Jestli chceš, můžeš ji sebrat |nabitím| kostky, na kterou "
            "dopadla.",
            "Tady najdeš svůj současný postup a cíl této úrovně.",
            "Když vybereš kostku, uvidíš, kolik tahů zbývá, než bude bariéra příliš nestabilní.",
            "Teď začni tady a seber hvězdu.",
        },
        {
            "Když se ti hádanku nepodaří vyřešit několikrát po sobě, podáme ti pomocnou ruku.",
            "Výměnou za hvězdu dostaneš jeden tah navíc.",
            "Neboj, hvězda se vrátí, jakmile úroveň poprvé dokončíš.",
            "Na pohodové obtížnosti ti navíc se začátkem pomůže nápověda.",
        },
        {
            "Kdykoli uděláš chybu, můžeš poslední tah vrátit stiskem #Undo.",
        },
        {
            "Vítej v albu, kde jsou vystavené všechny tvoje vzpomínky.",
            "Odemkneš je sbíráním hvězd v průběhu celé hry.",
        },
    }};

    texts.stageNames = {"Mytologie", "Venkov", "Les", "Oceán", "Pustina"};
    texts.holdToSkip = "Podrž pro přeskočení";
    texts.level = "Úroveň";

    // The three entries follow the order of Controls: mouse, keyboard, gamepad. The keyboard names
    // are written in the genitive here, and the gamepad names of Undo and Select are taken from
    // the menu's button names.
    texts.controlNames[Texts::MoveControl] = {"", "šipek", "levé páčky"};
    texts.controlNames[Texts::UndoControl] = {"pravého tlačítka myši", "klávesy Backspace",
                                              menu.buttonB};
    texts.controlNames[Texts::SelectControl] = {"", "mezerníku", menu.buttonA};
    // Three prompts in the same order as controlNames: a plain label for the mouse, Escape for the
    // keyboard and Start for the gamepad.
    texts.skipPrompts = {"Přeskočit", "Pro přeskočení stiskni 'Escape'",
                         "Pro přeskočení stiskni tlačítko Start"};

    // Six groups of tutorial lines. #Move and #Select are control tokens that read after "pomocí"
    // and "stiskem", and |nabíjely|, |nabitou| and |nabité| use the highlight bars.
    texts.tutorialTexts = {{
        {
            "Musíme se zbavit bariéry, než bude pozdě!",
            "Nějak ji narušit musí jít, jenže jsme neuvěřitelně slabí.",
            "Kdybychom tak dokázali získat zpátky aspoň kousek své síly …",
            "Použij myš, nebo vyber kostku pomocí #Move a stiskem #Select ji posuň.",
            "Pomocí #Move vyber kostku a stiskem #Select ji posuň.",
            "Najednou je poblíž cítit nepopiratelnou přítomnost naší síly.",
            "Jako by se jí kostky navzájem |nabíjely| … Zkus to znovu!",
            "Zdá se, že kostky, které už sílu nesou, se vybijí.",
            "Abychom to dokázali, budeme ale potřebovat mnohem víc síly.",
        },
        {
            "Vypadá to, že posouvat můžeš i kostky, které se dají nabít!",
            "Když ale posuneš už |nabitou| kostku, vybije se.",
            "Zkusme to znovu, tentokrát v jiném pořadí.",
            "Vidíš? Všechny kostky jsou teď |nabité|.",
            "Pamatuj, že na pořadí záleží.",
        },
        {
            "Teď můžeme své zoufalství konečně sevřít ze všech stran!",
        },
        {
            "S těmihle bude bariéra nestabilní opravdu rychle.",
            "Jen se nezačni točit v kruhu … jako my.",
        },
        {
            "Pozor! S těmihle věcmi zacházej opatrně.",
            "Bomby jsou velmi citlivé a vybuchnou, kdykoli jim k tomu dáš příležitost.",
            "Pokud jsou poblíž další bomby, výbuch spustí řetězovou reakci.",
            "Možná časem přijdeš na to, jak je obrátit ve svůj prospěch.",
        },
        {
            "Podívej! Všechna okolní síla jako by kroužila kolem téhle kostky.",
            "Nebyla tu žádná kostka, která by sílu pojala … a je pryč.",
            "Tyhle kostky můžou víc uškodit než pomoct, tak si na ně dávej pozor.",
        },
    }};

    // The quoted names repeat the menu's own labels (menu.activate, and the second half of
    // menu.backUndo) inside single quotes, so the texts match what the menu shows.
    texts.quotedActivate = "'Aktivovat'";
    texts.quotedSkip = "'Přeskočit'";
    texts.quotedUndo = "'Vrátit tah'";
    texts.quotedMove = "'Pohyb'";
    // The bar form that the tooltips and tutorials use to mark words, such as |nabitou|; {} is the
    // marked word.
    texts.highlightFormat = "|{}|";
    // One {} slot, the counterpart of the fixed skipPrompts wording.
    texts.skipPromptFormat = "Pro přeskočení stiskni {}";
    texts.versionFormat = "Verze {}";
    texts.alreadyRunning = "Glimmerfall už běží. Najednou může běžet jen jedna kopie hry.";
    // Two slots, in order: the computer's name first, then the file to delete. The Czech sentence
    // keeps that order.
    texts.alreadyRunningOn =
        "Glimmerfall už běží na počítači \"{}\". Najednou může běžet jen jedna kopie hry. "
        "Pokud tam neběží, smaž soubor \"{}\" a spusť hru znovu.";
    // One slot, the file's name; this message names no computer.
    texts.alreadyRunningUnknown =
        "Glimmerfall už nejspíš běží: říká to soubor \"{}\", ale neříká kde. Najednou může "
        "běžet jen jedna kopie hry. Pokud neběží, smaž ten soubor a spusť hru znovu.";
}
