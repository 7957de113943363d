@echo off
rem KELNO for the Windows Task Scheduler: one run over one board, its faults
rem and warnings appended to kelno.log beside this script.
rem
rem Edit the four settings below, then make it a task that runs at five past
rem every hour, as the user who owns the BBS's files (one line):
rem
rem   schtasks /create /tn "KELNO" /tr "C:\KELNO\kelno-task.cmd" /sc hourly /st 00:05
rem
rem and remove it with: schtasks /delete /tn "KELNO"

setlocal
rem The Windows folder of the emulator's drive C: (another drive: KELNO_DRIVE_D ...).
set KELNO_DRIVE_C=C:\EMU\C
rem The BBS system directory, as the BBS names it (a DOS path).
set RA=C:\RA
rem The time zone of the callers' times, in the form of the TZ variable.
set TZ=EST5EDT
rem The folder of KELNO.CFG and kelno.dat (the history directory), a Windows folder.
set KELNO_HISTORY=C:\EMU\C\RA

"%~dp0kelno.exe" -q -C "%KELNO_HISTORY%" >>"%~dp0kelno.log" 2>&1
exit /b %ERRORLEVEL%
