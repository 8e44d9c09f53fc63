<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ro_RO" sourcelanguage="en">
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
        <source>Usage: %1 [FOLDER]
       %1 --data-folder

Shows the teaching-load reports of the database in FOLDER (by default the
current folder): Ravelis.db there, or the database that Ravelis.ini there names.

  --data-folder      work in the planner&apos;s data folder, made on first use:
                     %2
  --language en|ro   speak English or Romanian (by default the system&apos;s
                     language; LANGUAGE=en or LANGUAGE=ro chooses it too)
  -h, --help         show this help and exit
  --version          show the version and exit
</source>
        <translation>Utilizare: %1 [FOLDER]
           %1 --data-folder

Afișează rapoartele încărcării didactice din baza de date aflată în FOLDER (implicit
folderul curent): Ravelis.db de acolo sau baza de date numită de Ravelis.ini de acolo.

  --data-folder      lucrează în folderul de date al planificatorului, creat la prima
                     folosire: %2
  --language en|ro   vorbește engleză sau română (implicit limba sistemului;
                     LANGUAGE=en sau LANGUAGE=ro o alege la fel)
  -h, --help         afișează acest ajutor și se oprește
  --version          afișează versiunea și se oprește
</translation>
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
</context>
<context>
    <name>Window</name>
    <message>
        <source>There is no teaching-load database in %1: neither %2 nor %3 is there. Put the database there as %2, or a %3 whose section [%4] names the database in its %5 key</source>
        <translation>În %1 nu există o bază de date a încărcării didactice: nu se află acolo nici %2, nici %3. Puneți acolo baza de date ca %2 sau un %3 a cărui secțiune [%4] numește baza de date în cheia %5</translation>
    </message>
</context>
</TS>
