// The tools' shared code lives beside this file.
