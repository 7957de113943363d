@echo off
rem KELNO for the Windows Task Scheduler: one run over one board, its faults
rem and warnings appended to kelno.log beside this script, after a line with
rem the date and time the run started.
rem
rem Edit the four settings below, then make it a task that runs at five past
rem every hour, as the user who owns the BBS's files (one line):
rem
rem   schtasks /create /tn "KELNO" /tr "C:\KELNO\kelno-task.cmd" /sc hourly /st 00:05
rem
rem To run it while nobody is logged on, add the user and have schtasks ask
rem for the password: /ru BBSUSER /rp *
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
rem The log. Under C:\Program Files, which the task's user may not write,
rem name a file in a folder it may write: set KELNO_LOG=%KELNO_HISTORY%\kelno.log
set KELNO_LOG=%~dp0kelno.log

>>"%KELNO_LOG%" echo ---- %DATE% %TIME%
"%~dp0kelno.exe" -q -C "%KELNO_HISTORY%" >>"%KELNO_LOG%" 2>&1
exit /b %ERRORLEVEL%
