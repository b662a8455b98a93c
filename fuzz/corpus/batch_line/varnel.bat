@echo off
REM compile
"C:\tools\qcsg.exe" -nowadtextures C:\maps\castle > CSGLog.txt 2>&1
qbsp2.exe castle >> log.txt
COPY castle.bsp "C:\game\maps"
CD ..
echo. 
qrad.exe castle | more
IF EXIST x GOTO end
%PATH% & pause
