# help2man's headings, and the date in the page's title line, in Spanish.
s/^\.SH NAME$/.SH NOMBRE/
s/^\.SH SYNOPSIS$/.SH SINOPSIS/
s/^\.SH DESCRIPTION$/.SH DESCRIPCIÓN/
s/^\.SH OPTIONS$/.SH OPCIONES/
s/^\.SH "\{0,1\}COMMANDS"\{0,1\}$/.SH ÓRDENES/
s/^\.SH EXAMPLES$/.SH EJEMPLOS/
s/^\.SH ENVIRONMENT$/.SH ENTORNO/
s/^\.SH FILES$/.SH ARCHIVOS/
s/^\.SH COPYRIGHT$/.SH "DERECHOS DE AUTOR"/
s/^\.SH "SEE ALSO"$/.SH "VÉASE TAMBIÉN"/
/^\.TH /{
  s/"User Commands"/"Órdenes de usuario"/
  s/"January \([0-9]*\)"/"enero de \1"/
  s/"February \([0-9]*\)"/"febrero de \1"/
  s/"March \([0-9]*\)"/"marzo de \1"/
  s/"April \([0-9]*\)"/"abril de \1"/
  s/"May \([0-9]*\)"/"mayo de \1"/
  s/"June \([0-9]*\)"/"junio de \1"/
  s/"July \([0-9]*\)"/"julio de \1"/
  s/"August \([0-9]*\)"/"agosto de \1"/
  s/"September \([0-9]*\)"/"septiembre de \1"/
  s/"October \([0-9]*\)"/"octubre de \1"/
  s/"November \([0-9]*\)"/"noviembre de \1"/
  s/"December \([0-9]*\)"/"diciembre de \1"/
}
