# Fills a fresh katalix-server database with demo content of our own making: a few news items and
# a few hundred records of each type (audio, video, book) for automatic filling.
# usage: demo-data.py fill|approve SERVER-BINARY DATABASE BASE-ADDRESS [DONE-MARKER]
#   fill     news and 300 records of each type, sent through the server's own upload script
#   approve  approves every pending record with the server's administration command (slower; the
#            program can run meanwhile, unapproved records are found too); creates DONE-MARKER
#            when everything is approved
# The server must already run on BASE-ADDRESS with that database.
import concurrent.futures
import random
import subprocess
import sys
import urllib.request

phase, server, db, base = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]

ADJEKTIVA = ["Zelená", "Tichá", "Dlouhá", "Zlatá", "Stará", "Modrá", "Malá", "Poslední", "Ztracená",
             "Veselá", "Noční", "Letní", "Zimní", "Jarní", "Podzimní", "Divoká", "Čistá", "Šťastná"]
PODSTATNA = ["zahrada", "cesta", "řeka", "píseň", "krajina", "noc", "hora", "louka", "vesnice",
             "zahrádka", "kronika", "pohádka", "dálka", "vzpomínka", "stezka", "obloha", "studánka"]
JMENA = ["Jan", "Petr", "Pavel", "Tomáš", "Jiří", "Eva", "Jana", "Marie", "Lucie", "Kateřina",
         "Ondřej", "Zdeněk", "Věra", "Radek", "Šárka"]
PRIJMENI = ["Novák", "Svoboda", "Dvořák", "Černý", "Procházka", "Kučera", "Veselý", "Horák",
            "Němec", "Marek", "Pokorný", "Růžička", "Beneš", "Fiala", "Šimek"]
ZEME = ["Česko", "Slovensko", "Polsko", "Rakousko", "Německo", "Francie"]
JAZYKY = ["čeština", "slovenština", "angličtina", "němčina"]
KATEGORIE = ["Rock", "Pop", "Jazz", "Folk", "Klasika", "Drama", "Komedie", "Dokument", "Pohádka",
             "Detektivka", "Historický", "Romantika"]


def enc(text):
    # The program's query encoding: windows-1250 bytes, "+" for a space, letters and digits kept.
    out = []
    for b in text.encode("cp1250"):
        c = chr(b)
        if c == " ":
            out.append("+")
        elif c.isascii() and c.isalnum():
            out.append(c)
        else:
            out.append("%%%02X" % b)
    return "".join(out)


def get(path):
    with urllib.request.urlopen(base + path, timeout=30) as r:
        return r.read().decode("cp1250", "replace")


def item(answer, name):
    start = answer.find("[" + name + ":")
    if start < 0:
        return None
    start += len(name) + 2
    return answer[start:answer.find(":]", start)]


def admin(*args):
    subprocess.run([server, "--db", db, *args], check=True, stdout=subprocess.DEVNULL)


if phase == "approve":
    out = subprocess.run([server, "--db", db, "submissions", "list", "--pending", "--limit", "100000"],
                         check=True, capture_output=True, text=True, errors="replace").stdout
    pending = [line.split("\t", 1)[0] for line in out.splitlines() if line and line[0].isdigit()]
    with concurrent.futures.ThreadPoolExecutor(3) as pool:
        list(pool.map(lambda i: admin("records", "approve", i), pending))
    print("demo-data: %d records approved" % len(pending))
    if len(sys.argv) > 5:
        open(sys.argv[5], "w").close()
    sys.exit(0)

rnd = random.Random(1250)
for nadpis, text in [
        ("Vítejte v Katalixu", "Toto je ukázkový server na vašem počítači. Novinky se zobrazují v informačním pruhu."),
        ("Automatické vyplnění", "Zkuste v editoru záznamu napsat název a stisknout Automatické vyplnění."),
        ("Tip: zálohy", "Katalog se po uložení může sám zálohovat do zvolené složky.")]:
    admin("news", "add", "--title", nadpis, "--text", text, "--link", "https://www.velmora.cz/katalix")

idinst = item(get("login.php?appid=4&appprefix=ktlx1&idinst=-1&verze=107&sul=ktx"), "IDInstalace")
ids = []
for typ in (1, 2, 3):
    for n in range(300):
        nazev = "%s %s" % (rnd.choice(ADJEKTIVA), rnd.choice(PODSTATNA))
        if n % 3:
            nazev += " %d" % (n // 3 + 1)
        interpret = "%s %s" % (rnd.choice(JMENA), rnd.choice(PRIJMENI))
        q = ("uloz-mediaitem.php?appid=4&appprefix=ktlx1&idinst=%s&verze=107&IDZaznamu=-1&Typ=%d&Nazev=%s"
             "&PuvodniNazev=&Interpret=%s&DatumVydaniDen=%d&DatumVydaniMesic=%d&DatumVydaniRok=%d&Jazyk=%s"
             "&ZemePuvodu=%s&Poznamka=&Popis=%s&Homepage=&FanClubHomepage=&Kategorie=%s&Keywords=" %
             (idinst, typ, enc(nazev), enc(interpret), rnd.randint(1, 28), rnd.randint(1, 12),
              rnd.randint(1960, 2025), enc(rnd.choice(JAZYKY)), enc(rnd.choice(ZEME)),
              enc("Ukázkový záznam č. %d." % (n + 1)), enc(rnd.choice(KATEGORIE) + ";")))
        if typ == 1:
            q += "&Vydavatel=%s&WwwStrankyVydavatele=&OSA=" % enc("Vydavatelství " + rnd.choice(PRIJMENI))
        elif typ == 2:
            q += ("&Distributor=&WwwStrankyDistributora=&Producent=&Namet=&Scenar=&Kamera=&Hudba=&Zvuk=&OSA="
                  "&WwwStrankyIMDB=&Delka=%d&Barevny=1" % rnd.randint(70, 160))
        else:
            q += ("&TypKnihy=1&WwwStrankyAutora=&NarodnostAutora=%s&DatumNarozeniAutoraDen=1"
                  "&DatumNarozeniAutoraMesic=1&DatumNarozeniAutoraRok=1950&UdajeOAutorovi=&JmenoPrekladatele="
                  "&JmenoIlustratora=&Nakladatelstvi=%s&WwwStrankyNakladatelstvi=&ISBN=&CisloVydani=1"
                  "&DatumVydaniOriginaluDen=1&DatumVydaniOriginaluMesic=1&DatumVydaniOriginaluRok=2000"
                  "&FormatKnihy=&PocetStran=%d&Desky=1&Vazba=1&Papir=1&PapirovaObalka=0&Zalozka=0"
                  "&ViceSvazkovaKniha=0&PocetSvazku=1&ObsahujeObrazky=0&KnihaJeBarevna=0" %
                  (enc("česká"), enc("Nakladatelství " + rnd.choice(PRIJMENI)), rnd.randint(80, 600)))
        ids.append(item(get(q), "IDZaznamu"))
print("demo-data: 3 news, %d records" % len([i for i in ids if i and i != "0"]))
