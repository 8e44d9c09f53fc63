<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ro_RO" sourcelanguage="en">
<context>
    <name>Automation</name>
    <message>
        <source>The workbook was saved, but no program could open it</source>
        <translation>Registrul de lucru a fost salvat, dar niciun program nu l-a putut deschide</translation>
    </message>
    <message>
        <source>The workbook could not be saved</source>
        <translation>Registrul de lucru nu a putut fi salvat</translation>
    </message>
</context>
<context>
    <name>BatchExport</name>
    <message>
        <source>%1: %2, under way...</source>
        <translation>%1: %2, în curs...</translation>
    </message>
    <message>
        <source>%1 is a folder: name the workbook file to write in it</source>
        <translation>%1 este un folder: indicați fișierul registrului de calcul de scris în el</translation>
    </message>
    <message>
        <source>There is no folder %1 to write the workbook in</source>
        <translation>Nu există folderul %1 în care să se scrie registrul de calcul</translation>
    </message>
    <message>
        <source>%1 exists already: add %2 to replace it</source>
        <translation>%1 există deja: adăugați %2 pentru a-l înlocui</translation>
    </message>
    <message>
        <source>The workbook cannot be written in the folder %1: you have no permission to write there</source>
        <translation>Registrul de calcul nu poate fi scris în folderul %1: nu aveți permisiunea de a scrie acolo</translation>
    </message>
    <message>
        <source>%1: %2 written: %3 records, %4 persons, %5 hours in total, %6 unallocated catalogue rows</source>
        <translation>%1: s-a scris %2: %3 înregistrări, %4 persoane, %5 ore în total, %6 rânduri nealocate ale catalogului</translation>
    </message>
    <message>
        <source>%1: warning: %2 rows of the catalogue are allocated to no one (the report &quot;%3&quot;): their hours are in no one&apos;s total</source>
        <translation>%1: avertisment: %2 rânduri ale catalogului nu sunt alocate nimănui (raportul „%3”): orele lor nu intră în totalul nimănui</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>unknown language &apos;%1&apos;: the program speaks en (English) and ro (Romanian)</source>
        <translation>limbă necunoscută „%1”: programul vorbește en (engleză) și ro (română)</translation>
    </message>
    <message>
        <source>%1 needs a language: en or ro</source>
        <translation>%1 cere o limbă: en sau ro</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>opțiune necunoscută „%1”</translation>
    </message>
    <message>
        <source>one folder at most, not %1</source>
        <translation>cel mult un folder, nu %1</translation>
    </message>
    <message>
        <source>either a folder or %1, not both</source>
        <translation>fie un folder, fie %1, nu amândouă</translation>
    </message>
    <message>
        <source>the folder&apos;s name is empty</source>
        <translation>numele folderului este gol</translation>
    </message>
    <message>
        <source>License GPLv3+: GNU GPL version 3 or later &lt;https://www.gnu.org/licenses/gpl-3.0.html&gt;.
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law.
</source>
        <translation>Licență GPLv3+: GNU GPL versiunea 3 sau ulterioară &lt;https://www.gnu.org/licenses/gpl-3.0.html&gt;.
Acesta este un program liber: sunteți liber să îl modificați și să îl redistribuiți.
Nu există NICIO GARANȚIE, în limitele permise de lege.
</translation>
    </message>
    <message>
        <source>%1: %2
Try &apos;%1 --help&apos; for more information.
</source>
        <translation>%1: %2
Încercați „%1 --help” pentru mai multe informații.
</translation>
    </message>
    <message>
        <source>There is no folder %1</source>
        <translation>Nu există folderul %1</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 nu este un folder</translation>
    </message>
    <message>
        <source>The folder %1 cannot be read: you have no permission to read it</source>
        <translation>Folderul %1 nu poate fi citit: nu aveți permisiunea de a-l citi</translation>
    </message>
    <message>
        <source>There is no home folder to keep the data folder in: HOME is not set. Set it, or name the folder to work in instead of %1</source>
        <translation>Nu există un folder personal în care să fie păstrat folderul de date: variabila HOME nu este setată. Setați-o sau indicați folderul de lucru în loc de %1</translation>
    </message>
    <message>
        <source>The data folder %1 is a link to %2, which does not exist: make that folder, or remove the link</source>
        <translation>Folderul de date %1 este o legătură către %2, care nu există: creați acel folder sau ștergeți legătura</translation>
    </message>
    <message>
        <source>The data folder %1 is a file, not a folder</source>
        <translation>Folderul de date %1 este un fișier, nu un folder</translation>
    </message>
    <message>
        <source>Cannot make the data folder %1</source>
        <translation>Folderul de date %1 nu poate fi creat</translation>
    </message>
    <message>
        <source>The window needs a display, and there is none: neither DISPLAY nor WAYLAND_DISPLAY is set. Start the program in a desktop session</source>
        <translation>Fereastra are nevoie de un ecran, iar acesta lipsește: nici DISPLAY, nici WAYLAND_DISPLAY nu sunt setate. Porniți programul într-o sesiune grafică</translation>
    </message>
    <message>
        <source>The name of the folder %1 is not UTF-8 text (the bytes shown as \xHH are not), and the program reaches folders and files only by names that are: rename the folder</source>
        <translation>Numele folderului %1 nu este text UTF-8 (octeții afișați ca \xHH nu sunt), iar programul ajunge la foldere și fișiere numai prin nume care sunt text UTF-8: redenumiți folderul</translation>
    </message>
    <message>
        <source>%1 needs the name of the workbook file to write</source>
        <translation>%1 are nevoie de numele fișierului registrului de calcul de scris</translation>
    </message>
    <message>
        <source>the workbook file&apos;s name is empty</source>
        <translation>numele fișierului registrului de calcul este gol</translation>
    </message>
    <message>
        <source>%1 goes only with %2</source>
        <translation>%1 se folosește numai împreună cu %2</translation>
    </message>
    <message>
        <source>Usage: %1 [FOLDER]
       %1 --data-folder
       %1 --export FILE.xlsx [--force] [FOLDER | --data-folder]

Shows the teaching-load reports of the database in FOLDER (by default the
current folder): Ravelis.db there, or the database that Ravelis.ini there names.

  --data-folder      work in the planner&apos;s data folder, made on first use:
                     %2
  --export FILE      without the window: refresh the reports and write the
                     summary&apos;s workbook, as the window&apos;s export makes it, to
                     FILE; needs no display. Exit status: 0 written, 1 the
                     database or the export failed, 2 a wrong command line
  --force            with --export: replace FILE if it exists
  --language en|ro   speak English or Romanian (by default the system&apos;s
                     language; LANGUAGE=en or LANGUAGE=ro chooses it too)
  -h, --help         show this help and exit
  --version          show the version and exit
</source>
        <translation>Utilizare: %1 [FOLDER]
           %1 --data-folder
           %1 --export FIȘIER.xlsx [--force] [FOLDER | --data-folder]

Afișează rapoartele încărcării didactice din baza de date aflată în FOLDER (implicit
folderul curent): Ravelis.db de acolo sau baza de date numită de Ravelis.ini de acolo.

  --data-folder      lucrează în folderul de date al planificatorului, creat la prima
                     folosire: %2
  --export FIȘIER    fără fereastră: actualizează rapoartele și scrie registrul de
                     calcul al centralizatorului, așa cum îl face exportul din
                     fereastră, în FIȘIER; nu are nevoie de ecran. Starea de ieșire:
                     0 scris, 1 baza de date sau exportul a eșuat, 2 linie de
                     comandă greșită
  --force            cu --export: înlocuiește FIȘIER dacă există
  --language en|ro   vorbește engleză sau română (implicit limba sistemului;
                     LANGUAGE=en sau LANGUAGE=ro o alege la fel)
  -h, --help         afișează acest ajutor și se oprește
  --version          afișează versiunea și se oprește
</translation>
    </message>
</context>
<context>
    <name>Connection</name>
    <message>
        <source>The database setting in %1 is not accepted: %2.</source>
        <translation>Setarea bazei de date din %1 nu este acceptată: %2.</translation>
    </message>
    <message>
        <source>Cannot open %1: it is a file, not a folder. After %2 write the folder that holds the tables.</source>
        <translation>Nu se poate deschide %1: este un fișier, nu un folder. După %2 scrieți folderul care conține tabelele.</translation>
    </message>
    <message>
        <source>Cannot open the folder %1: it holds both Paradox (CATALOG_ORE.DB) and dBASE (CATALOG_ORE.DBF) tables of the teaching load. Say which to read in %2: %3 or %4.</source>
        <translation>Nu se poate deschide folderul %1: conține atât tabele Paradox (CATALOG_ORE.DB), cât și tabele dBASE (CATALOG_ORE.DBF) ale încărcării didactice. Precizați în %2 pe care să le citească programul: %3 sau %4.</translation>
    </message>
    <message>
        <source>Cannot open the folder %1: it holds no Paradox (CATALOG_ORE.DB) or dBASE (CATALOG_ORE.DBF) table of the teaching load.</source>
        <translation>Nu se poate deschide folderul %1: nu conține niciun tabel Paradox (CATALOG_ORE.DB) sau dBASE (CATALOG_ORE.DBF) al încărcării didactice.</translation>
    </message>
    <message>
        <source>the database file %1</source>
        <translation>fișierul bazei de date %1</translation>
    </message>
    <message>
        <source>the default host:%1</source>
        <translation>gazda implicită:%1</translation>
    </message>
    <message>
        <source>the default host</source>
        <translation>gazda implicită</translation>
    </message>
    <message>
        <source>the PostgreSQL server at %1, database %2, user %3</source>
        <translation>serverul PostgreSQL de la %1, baza de date %2, utilizatorul %3</translation>
    </message>
    <message>
        <source>the PostgreSQL server at %1, database %2</source>
        <translation>serverul PostgreSQL de la %1, baza de date %2</translation>
    </message>
    <message>
        <source>the PostgreSQL server at %1, user %2</source>
        <translation>serverul PostgreSQL de la %1, utilizatorul %2</translation>
    </message>
    <message>
        <source>the PostgreSQL server at %1</source>
        <translation>serverul PostgreSQL de la %1</translation>
    </message>
    <message>
        <source>it is neither a database file nor a postgresql:// address. A PostgreSQL database is named as postgresql://user@host:port/database, without a password</source>
        <translation>nu este nici un fișier de bază de date, nici o adresă postgresql://. O bază de date PostgreSQL se scrie sub forma postgresql://user@host:port/database, fără parolă</translation>
    </message>
    <message>
        <source>Cannot open %1: the session could change the database (default_transaction_read_only or transaction_read_only is not on), and this program only reads.</source>
        <translation>Nu se poate deschide %1: sesiunea ar putea modifica baza de date (default_transaction_read_only sau transaction_read_only nu este on), iar acest program doar citește.</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>Nu se poate deschide %1: %2</translation>
    </message>
    <message>
        <source>Cannot open %1: a folder of tables is opened through its own in-memory copy.</source>
        <translation>Nu se poate deschide %1: un folder de tabele se deschide prin propria sa copie din memorie.</translation>
    </message>
    <message>
        <source>Cannot open %1: the file does not exist.</source>
        <translation>Nu se poate deschide %1: fișierul nu există.</translation>
    </message>
    <message>
        <source>Cannot open %1: it is not a file.</source>
        <translation>Nu se poate deschide %1: nu este un fișier.</translation>
    </message>
    <message>
        <source>Cannot open %1: the file is empty.</source>
        <translation>Nu se poate deschide %1: fișierul este gol.</translation>
    </message>
    <message>
        <source>Cannot open %1: its last changes were never merged into it (%2-wal lies beside it): a program stopped while writing to it, or holds it for itself. Once no program writes to it, open it with one that can write to it, for example sqlite3, which merges them; this program only reads.</source>
        <translation>Nu se poate deschide %1: ultimele modificări nu au fost încă incluse în el (lângă el se află jurnalul WAL (write-ahead log) %2-wal): un program s-a oprit în timp ce scria în el sau îl ține ocupat doar pentru sine. După ce niciun program nu mai scrie în el, deschideți-l cu un program care poate scrie în el, de exemplu sqlite3, care include aceste modificări; acest program doar citește.</translation>
    </message>
    <message>
        <source>Cannot open %1: it needs recovery: a program stopped while writing to it and left %2-journal beside it. Open it once with a program that can write to it, for example sqlite3, which completes the recovery; this program only reads. (%3)</source>
        <translation>Nu se poate deschide %1: are nevoie de recuperare: un program s-a oprit în timp ce scria în el și a lăsat lângă el fișierul %2-journal. Deschideți-l o dată cu un program care poate scrie în el, de exemplu sqlite3, care încheie recuperarea; acest program doar citește. (%3)</translation>
    </message>
    <message>
        <source>Cannot open %1: SQLite cannot read it from here without writing beside it (%2-shm). Copy the database into a folder you can write to, or ask whoever keeps it to take it out of write-ahead-log mode (PRAGMA journal_mode=DELETE). (%3)</source>
        <translation>Nu se poate deschide %1: SQLite nu îl poate citi de aici fără să scrie lângă el (%2-shm). Copiați baza de date într-un folder în care puteți scrie sau cereți celui care o administrează să o scoată din modul jurnalului WAL (write-ahead log) (PRAGMA journal_mode=DELETE). (%3)</translation>
    </message>
    <message>
        <source>%1 says &quot;%2&quot;, which is no code page this program reads tables in: write 852 (DOS), 1250 (Windows) or UTF-8, or nothing, to have each table&apos;s header or texts decide.</source>
        <translation>%1 conține „%2”, care nu este o pagină de cod în care acest program citește tabele: scrieți 852 (DOS), 1250 (Windows) sau UTF-8, ori nimic, pentru ca antetul sau textele fiecărui tabel să decidă.</translation>
    </message>
    <message>
        <source>%1 bytes of binary data</source>
        <translation>%1 octeți de date binare</translation>
    </message>
    <message>
        <source>Cannot use the database file %1: in its table %2, the row whose rowid is %3 holds &quot;%4&quot; in the column %5, where the reports need a number. Correct it in the program that keeps the database, then refresh.</source>
        <translation>Nu se poate folosi fișierul bazei de date %1: în tabelul său %2, rândul al cărui rowid este %3 conține „%4” în coloana %5, unde rapoartele au nevoie de un număr. Corectați-l în programul care ține baza de date, apoi actualizați.</translation>
    </message>
    <message>
        <source>Cannot open %1: another program is writing to it. Try again when it has finished. (%2)</source>
        <translation>Nu se poate deschide %1: alt program scrie în el. Încercați din nou după ce acesta a terminat. (%2)</translation>
    </message>
</context>
<context>
    <name>DBaseTable</name>
    <message>
        <source>the file is cut short: it cannot be read where its header says</source>
        <translation>fișierul este trunchiat: nu poate fi citit acolo unde indică antetul său</translation>
    </message>
    <message>
        <source>a text of the memo column %1 lies beyond the end of the memo file</source>
        <translation>un text al coloanei memo %1 se află dincolo de sfârșitul fișierului de memo</translation>
    </message>
    <message>
        <source>the memo file is cut short</source>
        <translation>fișierul de memo este trunchiat</translation>
    </message>
    <message>
        <source>the memo file&apos;s header gives no block size</source>
        <translation>antetul fișierului de memo nu indică dimensiunea blocurilor</translation>
    </message>
    <message>
        <source>the file is cut short: its header is incomplete</source>
        <translation>fișierul este trunchiat: antetul său este incomplet</translation>
    </message>
    <message>
        <source>the header&apos;s field descriptions have no end mark within its %1 bytes</source>
        <translation>descrierile câmpurilor din antet nu au marcaj de sfârșit în cei %1 octeți ai acestuia</translation>
    </message>
    <message>
        <source>the header&apos;s last field description is cut short</source>
        <translation>ultima descriere de câmp din antet este trunchiată</translation>
    </message>
    <message>
        <source>the header describes no field</source>
        <translation>antetul nu descrie niciun câmp</translation>
    </message>
    <message>
        <source>the header says it is %1 bytes long, but its %2 field descriptions make it %3</source>
        <translation>antetul indică o lungime de %1 octeți, dar cele %2 descrieri de câmpuri ale sale îi dau %3</translation>
    </message>
    <message>
        <source>without a name</source>
        <translation>fără nume</translation>
    </message>
    <message>
        <source>the header names the field %1 twice, or names a field not at all</source>
        <translation>antetul numește câmpul %1 de două ori sau lasă un câmp fără nume</translation>
    </message>
    <message>
        <source>the field %1 of type &apos;%2&apos; is %3 bytes wide, where its type takes %4</source>
        <translation>câmpul %1 de tipul „%2” are o lățime de %3 octeți, deși tipul său cere %4</translation>
    </message>
    <message>
        <source>at least 1</source>
        <translation>cel puțin 1</translation>
    </message>
    <message>
        <source>1 to 32</source>
        <translation>între 1 și 32</translation>
    </message>
    <message>
        <source>the field %1 has %2 decimals, more than its width of %3 leaves room for</source>
        <translation>câmpul %1 are %2 zecimale, mai multe decât încap în lățimea sa de %3</translation>
    </message>
    <message>
        <source>4 or 10</source>
        <translation>4 sau 10</translation>
    </message>
    <message>
        <source>8 or 10</source>
        <translation>8 sau 10</translation>
    </message>
    <message>
        <source>the header gives records of %1 bytes, but its fields take %2</source>
        <translation>antetul indică înregistrări de %1 octeți, dar câmpurile sale ocupă %2</translation>
    </message>
    <message>
        <source>the file is cut short: the header counts %1 records, more than the file holds</source>
        <translation>fișierul este trunchiat: antetul numără %1 înregistrări, mai multe decât conține fișierul</translation>
    </message>
    <message>
        <source>the header counts %1 records, but the file holds %2 bytes after them: a write was not finished, or the file is damaged</source>
        <translation>antetul numără %1 înregistrări, dar fișierul mai conține %2 octeți după ele: o scriere nu a fost terminată sau fișierul este deteriorat</translation>
    </message>
    <message>
        <source>the file is cut short: its header cannot be read</source>
        <translation>fișierul este trunchiat: antetul său nu poate fi citit</translation>
    </message>
    <message>
        <source>the file is not a dBASE table (its header is not one)</source>
        <translation>fișierul nu este un tabel dBASE (antetul său nu este al unui tabel dBASE)</translation>
    </message>
    <message>
        <source>the table is in the dBASE 7 format, which this program does not read; save it as dBASE IV</source>
        <translation>tabelul este în formatul dBASE 7, pe care acest program nu îl citește; salvați-l ca dBASE IV</translation>
    </message>
    <message>
        <source>shapelib cannot read its header</source>
        <translation>shapelib nu îi poate citi antetul</translation>
    </message>
    <message>
        <source>shapelib reads its header otherwise than it is written</source>
        <translation>shapelib îi citește antetul altfel decât este scris</translation>
    </message>
    <message>
        <source>shapelib reads the field %1 otherwise than it is written</source>
        <translation>shapelib citește câmpul %1 altfel decât este scris</translation>
    </message>
    <message>
        <source>record %1 cannot be read</source>
        <translation>înregistrarea %1 nu poate fi citită</translation>
    </message>
    <message>
        <source>the column %1 holds &quot;%2&quot;, which is no logical value</source>
        <translation>coloana %1 conține „%2”, care nu este o valoare logică</translation>
    </message>
    <message>
        <source>the memo column %1 holds no block number</source>
        <translation>coloana memo %1 nu conține un număr de bloc</translation>
    </message>
    <message>
        <source>the memo column %1 has texts in a memo file (.DBT) that is missing</source>
        <translation>coloana memo %1 are texte într-un fișier de memo (.DBT) care lipsește</translation>
    </message>
    <message>
        <source>the column %1 has a dBASE field type (&apos;%2&apos;) that this program does not read</source>
        <translation>coloana %1 are un tip de câmp dBASE („%2”) pe care acest program nu îl citește</translation>
    </message>
    <message>
        <source>the column %1 is declared as type &apos;%2&apos;, which only Visual FoxPro tables have, and this table is not one (its version byte is %3)</source>
        <translation>coloana %1 este declarată de tipul „%2”, pe care îl au doar tabelele Visual FoxPro, iar acest tabel nu este unul (octetul său de versiune este %3)</translation>
    </message>
    <message>
        <source>its header says that it keeps texts in a memo file, but none of its fields is a memo: a field&apos;s type was changed</source>
        <translation>antetul său spune că păstrează texte într-un fișier de memo, dar niciunul dintre câmpurile sale nu este memo: tipul unui câmp a fost schimbat</translation>
    </message>
</context>
<context>
    <name>Database</name>
    <message>
        <source>The database did not answer: the system has not finished reading it (a network share that no longer answers does so). That reading is left to end on its own; refresh when the database can be reached again.</source>
        <translation>Baza de date nu a răspuns: sistemul nu a terminat de citit din ea (așa se întâmplă cu un folder partajat în rețea care nu mai răspunde). Citirea este lăsată să se încheie singură; actualizați după ce baza de date poate fi accesată din nou.</translation>
    </message>
</context>
<context>
    <name>Dataset</name>
    <message>
        <source>%1: the database kept changing while it was read; refresh again when the program writing to it has finished</source>
        <translation>%1: baza de date s-a tot modificat în timp ce era citită; actualizați din nou după ce programul care scrie în ea a terminat</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value for field &apos;%2&apos;</source>
        <translation>„%1” nu este un număr valid pentru câmpul „%2”</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>Cell %1 cannot hold a text of %2 characters from the database: a cell holds at most %3 (the spreadsheet counts each emoji, and some other characters, as two).</source>
        <translation>Celula %1 nu poate primi un text de %2 caractere din baza de date: o celulă cuprinde cel mult %3 (programul de calcul tabelar numără fiecare emoji, precum și alte câteva caractere, drept două).</translation>
    </message>
    <message>
        <source>Cell %1 cannot hold a text of %2 characters from the database: a cell holds at most %3.</source>
        <translation>Celula %1 nu poate primi un text de %2 caractere din baza de date: o celulă cuprinde cel mult %3.</translation>
    </message>
    <message>
        <source>Cell %1 cannot hold the text &quot;%2&quot; from the database: a cell holds no NUL characters.</source>
        <translation>Celula %1 nu poate primi textul „%2” din baza de date: o celulă nu poate conține caractere NUL.</translation>
    </message>
    <message>
        <source>The hours of %1 on position %2 (%3) are not a number: they cannot be exported.</source>
        <translation>Orele persoanei %1 pe postul %2 (%3) nu sunt un număr: nu pot fi exportate.</translation>
    </message>
    <message>
        <source>The base-norm hours of %1 are not a number: they cannot be exported.</source>
        <translation>Orele din norma de bază ale persoanei %1 nu sunt un număr: nu pot fi exportate.</translation>
    </message>
    <message>
        <source>The hours of %1 on position %2 (%3) are too large to be exported.</source>
        <translation>Orele persoanei %1 pe postul %2 (%3) sunt prea mari pentru a fi exportate.</translation>
    </message>
    <message>
        <source>The base-norm hours of %1 are too large to be exported.</source>
        <translation>Orele din norma de bază ale persoanei %1 sunt prea mari pentru a fi exportate.</translation>
    </message>
    <message>
        <source>The acronym in %1 cannot be the sheet&apos;s name: it must have 1 to 31 characters, none of : \ / ? * [ ] or control characters, and must not begin or end with an apostrophe, nor be History.</source>
        <translation>Acronimul din %1 nu poate fi numele foii de calcul: trebuie să aibă între 1 și 31 de caractere, niciunul dintre ele : \ / ? * [ ] sau caracter de control, nu trebuie să înceapă sau să se termine cu un apostrof și nici să fie History.</translation>
    </message>
    <message>
        <source>An hours value is too large to be exported.</source>
        <translation>O valoare a orelor este prea mare pentru a fi exportată.</translation>
    </message>
    <message>
        <source>The summary needs %1 rows on the sheet (the heading, a row for each record and a totals row for each person), but a sheet holds at most %2 rows: it cannot be exported.</source>
        <translation>Situația centralizatoare are nevoie de %1 de rânduri în foaia de calcul (antetul, câte un rând pentru fiecare înregistrare și un rând de total pentru fiecare persoană), dar o foaie de calcul cuprinde cel mult %2 de rânduri: nu poate fi exportată.</translation>
    </message>
</context>
<context>
    <name>KeptThreads</name>
    <message>
        <source>the statement&apos;s thread could not be started: %1</source>
        <translation>firul de execuție al interogării nu a putut fi pornit: %1</translation>
    </message>
</context>
<context>
    <name>ParadoxTable</name>
    <message>
        <source>the file is cut short: its header cannot be read</source>
        <translation>fișierul este trunchiat: antetul său nu poate fi citit</translation>
    </message>
    <message>
        <source>the file is not a Paradox table (its header is not one)</source>
        <translation>fișierul nu este un tabel Paradox (antetul său nu este al unui tabel Paradox)</translation>
    </message>
    <message>
        <source>the file is cut short: its header is incomplete</source>
        <translation>fișierul este trunchiat: antetul său este incomplet</translation>
    </message>
    <message>
        <source>the table is protected by a password; this program reads only tables without one</source>
        <translation>tabelul este protejat prin parolă; acest program citește doar tabele fără parolă</translation>
    </message>
    <message>
        <source>the header gives %1 fields</source>
        <translation>antetul indică %1 câmpuri</translation>
    </message>
    <message>
        <source>the header is too short for its %1 fields</source>
        <translation>antetul este prea scurt pentru cele %1 câmpuri ale sale</translation>
    </message>
    <message>
        <source>the header&apos;s table name has no end</source>
        <translation>numele tabelului din antet nu are sfârșit</translation>
    </message>
    <message>
        <source>a field of the header has no size</source>
        <translation>un câmp din antet nu are dimensiune</translation>
    </message>
    <message>
        <source>the fields do not add up to the record size</source>
        <translation>câmpurile nu însumează dimensiunea înregistrării</translation>
    </message>
    <message>
        <source>a record is larger than a data block</source>
        <translation>o înregistrare este mai mare decât un bloc de date</translation>
    </message>
    <message>
        <source>the file is cut short: the header counts %1 data blocks, more than the file holds</source>
        <translation>fișierul este trunchiat: antetul numără %1 blocuri de date, mai multe decât conține fișierul</translation>
    </message>
    <message>
        <source>the chain of data blocks is broken</source>
        <translation>lanțul blocurilor de date este întrerupt</translation>
    </message>
    <message>
        <source>the file is cut short: a data block cannot be read</source>
        <translation>fișierul este trunchiat: un bloc de date nu poate fi citit</translation>
    </message>
    <message>
        <source>a data block claims more records than it holds</source>
        <translation>un bloc de date declară mai multe înregistrări decât conține</translation>
    </message>
    <message>
        <source>the header counts %1 records but the data blocks hold %2</source>
        <translation>antetul numără %1 înregistrări, dar blocurile de date conțin %2</translation>
    </message>
    <message>
        <source>a number of the column %1 is damaged</source>
        <translation>un număr din coloana %1 este deteriorat</translation>
    </message>
    <message>
        <source>the memo column %1 is too short</source>
        <translation>coloana memo %1 este prea scurtă</translation>
    </message>
    <message>
        <source>a text of the memo column %1 lies beyond the end of the memo file (.MB)</source>
        <translation>un text al coloanei memo %1 se află dincolo de sfârșitul fișierului de memo (.MB)</translation>
    </message>
    <message>
        <source>a text of the memo column %1 cannot be read from the memo file (.MB)</source>
        <translation>un text al coloanei memo %1 nu poate fi citit din fișierul de memo (.MB)</translation>
    </message>
    <message>
        <source>the column %1 has a Paradox field type (%2) that this program does not read</source>
        <translation>coloana %1 are un tip de câmp Paradox (%2) pe care acest program nu îl citește</translation>
    </message>
    <message>
        <source>the column %1 gives a number more decimal places than it holds</source>
        <translation>coloana %1 dă unui număr mai multe zecimale decât cifre poate cuprinde acesta</translation>
    </message>
    <message>
        <source>the column %1 is %2 bytes wide, where its type takes %3</source>
        <translation>coloana %1 are o lățime de %2 octeți, deși tipul său cere %3</translation>
    </message>
    <message>
        <source>its memo file %1, where the table keeps the texts of its memo fields, is missing</source>
        <translation>fișierul său de memo %1, în care tabelul păstrează textele câmpurilor memo, lipsește</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>memorie insuficientă</translation>
    </message>
    <message>
        <source>pxlib cannot read it: %1</source>
        <translation>pxlib nu îl poate citi: %1</translation>
    </message>
    <message>
        <source>record %1 cannot be read: the file is cut short</source>
        <translation>înregistrarea %1 nu poate fi citită: fișierul este trunchiat</translation>
    </message>
    <message>
        <source>this build of the program was made without pxlib, the library that reads Paradox tables, so it reads none: save the tables as dBASE tables (.DBF), which it reads, or use a build made with pxlib</source>
        <translation>această versiune a programului a fost construită fără pxlib, biblioteca ce citește tabelele Paradox, așa că nu citește niciun tabel Paradox: salvați tabelele ca tabele dBASE (.DBF), pe care le citește, sau folosiți o versiune construită cu pxlib</translation>
    </message>
    <message>
        <source>the memo column %1 holds text in its records but no memo: its type was changed</source>
        <translation>coloana memo %1 conține text în înregistrările sale, dar niciun memo: tipul ei a fost schimbat</translation>
    </message>
</context>
<context>
    <name>PostgresAddress</name>
    <message>
        <source>it contains a password. Passwords are not kept in the settings file: remove it and put it in PostgreSQL&apos;s password file (%1) or the PGPASSWORD environment variable</source>
        <translation>conține o parolă. Parolele nu se păstrează în fișierul de setări: ștergeți-o de aici și puneți-o în fișierul de parole al PostgreSQL (%1) sau în variabila de mediu PGPASSWORD</translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <translation>%1 sau %2</translation>
    </message>
    <message>
        <source>the %1 holds a character it may not hold (a quote, = or ;, a control character, a blank other than single spaces between words)</source>
        <translation>parametrul %1 conține un caracter nepermis (ghilimele sau apostrof, = sau ;, un caracter de control, un spațiu alb altul decât spațiile simple dintre cuvinte)</translation>
    </message>
    <message>
        <source>the %1 holds a character it may not hold (a quote, = or ;, a control character, a blank other than single spaces between words, a backslash, or a colon)</source>
        <translation>parametrul %1 conține un caracter nepermis (ghilimele sau apostrof, = sau ;, un caracter de control, un spațiu alb altul decât spațiile simple dintre cuvinte, o bară inversă sau semnul două puncte)</translation>
    </message>
    <message>
        <source>the %1 holds a character it may not hold (a quote, = or ;, a control character, a blank other than single spaces between words, a backslash)</source>
        <translation>parametrul %1 conține un caracter nepermis (ghilimele sau apostrof, = sau ;, un caracter de control, un spațiu alb altul decât spațiile simple dintre cuvinte, o bară inversă)</translation>
    </message>
    <message>
        <source>the %1 is empty</source>
        <translation>parametrul %1 este gol</translation>
    </message>
    <message>
        <source>a list of hosts is not accepted: name one server</source>
        <translation>o listă de gazde nu este acceptată: indicați un singur server</translation>
    </message>
    <message>
        <source>the host must be a host name, an IP address or a socket folder, of letters, digits and . - _ : / only</source>
        <translation>gazda trebuie să fie un nume de gazdă, o adresă IP sau un folder de socket, scrise numai cu litere, cifre și . - _ : /</translation>
    </message>
    <message>
        <source>a list of ports is not accepted: name one server</source>
        <translation>o listă de porturi nu este acceptată: indicați un singur server</translation>
    </message>
    <message>
        <source>the port must be one number from 1 to 65535</source>
        <translation>portul trebuie să fie un singur număr, de la 1 la 65535</translation>
    </message>
    <message>
        <source>the %1 must be a whole number of seconds from 1 to %2</source>
        <translation>parametrul %1 trebuie să fie un număr întreg de secunde, de la 1 la %2</translation>
    </message>
    <message>
        <source>the %1 must be %2</source>
        <translation>parametrul %1 trebuie să fie %2</translation>
    </message>
    <message>
        <source>the service must be a name of letters, digits and _ . - only</source>
        <translation>serviciul trebuie să fie un nume scris numai cu litere, cifre și _ . -</translation>
    </message>
    <message>
        <source>the %1 ends in a space</source>
        <translation>parametrul %1 se termină cu un spațiu</translation>
    </message>
    <message>
        <source>a % in it is not followed by two hexadecimal digits of UTF-8 text</source>
        <translation>un % din ea nu este urmat de două cifre hexazecimale ale unui text UTF-8</translation>
    </message>
    <message>
        <source>it holds a parameter without a name</source>
        <translation>conține un parametru fără nume</translation>
    </message>
    <message>
        <source>the parameter %1 is not accepted; an address may set only %2</source>
        <translation>parametrul %1 nu este acceptat; o adresă poate stabili numai %2</translation>
    </message>
    <message>
        <source>it holds a parameter that PostgreSQL does not know; an address may set only %1</source>
        <translation>conține un parametru pe care PostgreSQL nu îl cunoaște; o adresă poate stabili numai %1</translation>
    </message>
    <message>
        <source>it gives the %1 twice</source>
        <translation>conține parametrul %1 de două ori</translation>
    </message>
    <message>
        <source>it holds more than one @: write an @ in a user name as %1</source>
        <translation>conține mai mult de un @: scrieți un @ dintr-un nume de utilizator ca %1</translation>
    </message>
    <message>
        <source>a list of hosts or ports is not accepted: name one server</source>
        <translation>o listă de gazde sau de porturi nu este acceptată: indicați un singur server</translation>
    </message>
    <message>
        <source>an IPv6 address in it lacks its closing ]</source>
        <translation>unei adrese IPv6 din ea îi lipsește paranteza de închidere ]</translation>
    </message>
    <message>
        <source>the host must be a host name, an IP address or a socket folder</source>
        <translation>gazda trebuie să fie un nume de gazdă, o adresă IP sau un folder de socket</translation>
    </message>
    <message>
        <source>only a :port may follow an IPv6 address</source>
        <translation>după o adresă IPv6 poate urma numai :port</translation>
    </message>
    <message>
        <source>it does not begin with postgresql://</source>
        <translation>nu începe cu postgresql://</translation>
    </message>
    <message>
        <source>a # part is not accepted</source>
        <translation>o parte cu # nu este acceptată</translation>
    </message>
    <message>
        <source>each parameter after the ? must be key=value, joined by &amp;</source>
        <translation>fiecare parametru de după ? trebuie să aibă forma cheie=valoare, iar parametrii se leagă prin &amp;</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>%1 is too large to be a settings file: %2 bytes, where a settings file has at most %3 MB. Replace it with the settings file it should be.</source>
        <translation>%1 este prea mare pentru a fi un fișier de setări: are %2 octeți, iar un fișier de setări are cel mult %3 MB. Înlocuiți-l cu fișierul de setări corect.</translation>
    </message>
</context>
<context>
    <name>Spreadsheet</name>
    <message>
        <source>no free folder name</source>
        <translation>nu a rămas liber niciun nume de folder</translation>
    </message>
    <message>
        <source>no program is associated with .xlsx files</source>
        <translation>niciun program nu este asociat cu fișierele .xlsx</translation>
    </message>
    <message>
        <source>the path &quot;%1&quot; is not absolute</source>
        <translation>calea „%1” nu este absolută</translation>
    </message>
    <message>
        <source>%1 exited with status %2</source>
        <translation>%1 s-a încheiat cu codul de ieșire %2</translation>
    </message>
    <message>
        <source>%1 was stopped by a signal</source>
        <translation>%1 a fost oprit de un semnal</translation>
    </message>
    <message>
        <source>The workbook could not be saved in the folder &quot;%1&quot;: %2.</source>
        <translation>Registrul de lucru nu a putut fi salvat în folderul „%1”: %2.</translation>
    </message>
    <message>
        <source>The workbook was saved as &quot;%1&quot;, but no program could open it.</source>
        <translation>Registrul de lucru a fost salvat ca „%1”, dar niciun program nu l-a putut deschide.</translation>
    </message>
    <message>
        <source>The workbook was saved as &quot;%1&quot;, but no program could open it: %2.</source>
        <translation>Registrul de lucru a fost salvat ca „%1”, dar niciun program nu l-a putut deschide: %2.</translation>
    </message>
    <message>
        <source>the file could not be opened again</source>
        <translation>fișierul nu a putut fi redeschis</translation>
    </message>
    <message>
        <source>the written file is not a zip archive this writer knows</source>
        <translation>fișierul scris nu este o arhivă zip pe care o cunoaște modulul de scriere</translation>
    </message>
    <message>
        <source>the file could not be written again</source>
        <translation>fișierul nu a putut fi rescris</translation>
    </message>
    <message>
        <source>the file could not be created</source>
        <translation>fișierul nu a putut fi creat</translation>
    </message>
    <message>
        <source>The workbook could not be saved as &quot;%1&quot;: %2.</source>
        <translation>Registrul de calcul nu a putut fi salvat ca „%1”: %2.</translation>
    </message>
</context>
<context>
    <name>StatementRunner</name>
    <message>
        <source>the server&apos;s session could change the database (default_transaction_read_only or transaction_read_only is not on), and this program only reads</source>
        <translation>sesiunea serverului ar putea modifica baza de date (default_transaction_read_only sau transaction_read_only nu este on), iar acest program doar citește</translation>
    </message>
    <message>
        <source>%1; the server has not stopped it yet, and its connection will close when it does</source>
        <translation>%1; serverul nu a oprit încă interogarea, iar conexiunea ei se va închide atunci când o va opri</translation>
    </message>
</context>
<context>
    <name>Table</name>
    <message>
        <source>the column %1 holds &quot;%2&quot;, which is no number</source>
        <translation>coloana %1 conține „%2”, care nu este un număr</translation>
    </message>
    <message>
        <source>it does not say which code page its texts are in, and the texts do not decide it: one of its words reads &quot;%1&quot; in %2 but &quot;%3&quot; in %4. Name the code page in %5: 852, 1250 or UTF-8</source>
        <translation>nu spune în ce pagină de cod sunt textele sale, iar textele nu o decid: unul dintre cuvintele sale se citește „%1” în %2, dar „%3” în %4. Precizați pagina de cod în %5: 852, 1250 sau UTF-8</translation>
    </message>
    <message>
        <source>it does not say which code page its texts are in, and the texts do not decide it. Name the code page in %1: 852, 1250 or UTF-8</source>
        <translation>nu spune în ce pagină de cod sunt textele sale, iar textele nu o decid. Precizați pagina de cod în %1: 852, 1250 sau UTF-8</translation>
    </message>
    <message>
        <source>the column %1 holds a text that is not valid UTF-8: &quot;%2&quot;</source>
        <translation>coloana %1 conține un text care nu este UTF-8 valid: „%2”</translation>
    </message>
    <message>
        <source>the column %1 is declared as %2, %3</source>
        <translation>coloana %1 este declarată ca %2, %3</translation>
    </message>
    <message>
        <source>but the reports add it up or join on it: it must be a number</source>
        <translation>dar rapoartele o adună sau leagă tabelele prin ea: trebuie să fie un număr</translation>
    </message>
    <message>
        <source>but the reports show it or compare it with letters: it must be a text</source>
        <translation>dar rapoartele o afișează sau o compară cu litere: trebuie să fie un text</translation>
    </message>
</context>
<context>
    <name>TablesFolder</name>
    <message>
        <source>Cannot read %1: it is not a file (a device, a pipe or a link to one), so it cannot be a table.</source>
        <translation>Nu se poate citi %1: nu este un fișier (ci un dispozitiv, un canal (pipe) sau o legătură către unul dintre acestea), deci nu poate fi un tabel.</translation>
    </message>
    <message>
        <source>Cannot read %1: it is not a file, so it cannot be a table.</source>
        <translation>Nu se poate citi %1: nu este un fișier, deci nu poate fi un tabel.</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>Nu se poate citi %1: %2</translation>
    </message>
    <message>
        <source>Cannot read the table %1: another program holds it open and lets no other program read it. Close the table in that program (or close the program), then refresh.</source>
        <translation>Nu se poate citi tabelul %1: un alt program îl ține deschis și nu permite altor programe să îl citească. Închideți tabelul în acel program (sau închideți programul), apoi actualizați.</translation>
    </message>
    <message>
        <source>The in-memory database for the tables has no SQLite connection.</source>
        <translation>Baza de date din memorie pentru tabele nu are o conexiune SQLite.</translation>
    </message>
    <message>
        <source>the %1 folder %2</source>
        <translation>folderul cu tabele %1 %2</translation>
    </message>
    <message>
        <source>no such table: %1 (there is no %2 in %3)</source>
        <translation>nu există tabelul %1 (în %3 nu există %2)</translation>
    </message>
    <message>
        <source>Cannot open %1: the folder does not exist.</source>
        <translation>Nu se poate deschide %1: folderul nu există.</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>Nu se poate deschide %1: %2</translation>
    </message>
    <message>
        <source>The tables in %1 changed while they were being read, twice in a row: another program is writing them. Refresh again when it has finished.</source>
        <translation>Tabelele din %1 s-au modificat în timp ce erau citite, de două ori la rând: un alt program scrie în ele. Actualizați din nou după ce acesta a terminat.</translation>
    </message>
    <message>
        <source>Cannot read the %1 table %2: %3.</source>
        <translation>Nu se poate citi tabelul %1 %2: %3.</translation>
    </message>
    <message>
        <source>no such column: %1.%2 (the %3 table %4 has no field %5)</source>
        <translation>nu există coloana %1.%2 (tabelul %3 %4 nu are câmpul %5)</translation>
    </message>
    <message>
        <source>%1 holds two files of the table %2 whose names differ only in letter case, %3 and %4: Windows would see only one of them. Keep the one that is up to date, move the other out of the folder, then refresh.</source>
        <translation>%1 conține două fișiere ale tabelului %2 ale căror nume diferă doar prin litere mari și mici, %3 și %4: Windows ar vedea doar unul dintre ele. Păstrați-l pe cel actualizat, mutați-l pe celălalt din folder, apoi actualizați.</translation>
    </message>
    <message>
        <source>Cannot read %1: it is a link, and a table is read only from a file of its own. Copy the table into the folder in its place.</source>
        <translation>Nu se poate citi %1: este o legătură, iar un tabel se citește doar dintr-un fișier propriu. Copiați tabelul în folder în locul legăturii.</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>There is no teaching-load database in %1: neither %2 nor %3 is there. Put the database there as %2, or a %3 whose section [%4] names the database in its %5 key</source>
        <translation>În %1 nu există o bază de date a încărcării didactice: nu se află acolo nici %2, nici %3. Puneți acolo baza de date ca %2 sau un %3 a cărui secțiune [%4] numește baza de date în cheia %5</translation>
    </message>
    <message>
        <source>Hours paid by the hour: the catalogue hours given to no one, and the summary for each person, read from the database and exported to a workbook.</source>
        <translation>Ore plătite cu ora: orele din catalog neatribuite nimănui și situația centralizatoare pe persoane, citite din baza de date și exportate într-un registru de calcul.</translation>
    </message>
    <message>
        <source>Catalogue hours that no person has been given. The list should be empty; if it is not, make sure that is intended. The arrow keys move through it.</source>
        <translation>Orele din catalog care nu au fost atribuite niciunei persoane. Lista ar trebui să fie goală; dacă nu este, asigurați-vă că așa trebuie să fie. Vă deplasați în ea cu tastele săgeți.</translation>
    </message>
    <message>
        <source>The hours paid by the hour, totalled for each person: what the export writes to the workbook. The arrow keys move through it.</source>
        <translation>Orele plătite cu ora, totalizate pentru fiecare persoană: ceea ce exportul scrie în registrul de calcul. Vă deplasați în ea cu tastele săgeți.</translation>
    </message>
    <message>
        <source>Reads both lists again from the database.</source>
        <translation>Citește din nou ambele liste din baza de date.</translation>
    </message>
    <message>
        <source>Writes the summary to a new workbook and opens it.</source>
        <translation>Scrie situația centralizatoare într-un registru de calcul nou și îl deschide.</translation>
    </message>
    <message>
        <source>Closes the window.</source>
        <translation>Închide fereastra.</translation>
    </message>
</context>
</TS>
