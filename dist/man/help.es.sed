# The Spanish --help's headings as help2man knows them, so that it makes the synopsis and the
# options of them (headings.es.sed names them in Spanish again).
s/^Uso:/Usage:/
s/^Opciones:$/Options:/
s/^Órdenes:$/Commands:/
