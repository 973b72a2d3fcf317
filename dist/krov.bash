# bash completion for krov: options, language names and paths.
# Installed as share/bash-completion/completions/krov; it needs nothing but
# bash itself. A test checks that every long option of "krov --help" is
# listed here.

_krov() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  local languages='c++ java c# vb delphi text python go rust typescript kotlin swift scala php ruby shell sql lua r perl objective-c dart haskell'
  local long_options='--format= --max-data-sets= --fail-on-copies --jobs= --no-progress --progress --process-statistics= --all-languages --pairs --pairs=
    --submissions --base= --ignore-identifiers --ignore-literals --class --exclude= --gitignore --markers
    --baseline= --write-baseline= --changed-only= --ignore-imports --max-files= --max-share=
    --duplication --max-duplication= --help --version'
  local letter_options='-r -p -d -e -l -i -w -m -g -o -u -b -v -a -k -h -? -_ -+'
  COMPREPLY=()

  # Where '=' breaks words (bash's default), "--format=js" comes as the
  # words "--format", "=" and "js".
  if ((COMP_CWORD > 1)) && [[ $prev == = ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == = ]]; then
    cur=
  fi

  # The value of the option before: -o FILE, -l LANG, -e LANG, --format FORMAT.
  case $prev in
    --format)
      mapfile -t COMPREPLY < <(compgen -W 'text json sarif html' -- "$cur")
      return 0
      ;;
    --max-data-sets | --exclude | --max-files | --max-share | --max-duplication)
      return 0
      ;;
    --baseline | --write-baseline | --changed-only)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return 0
      ;;
    --base)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return 0
      ;;
    -*)
      if [[ $prev != --* ]]; then
        case ${prev: -1} in
          [oO])
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return 0
            ;;
          [lLeE])
            mapfile -t COMPREPLY < <(compgen -W "$languages" -- "$cur")
            return 0
            ;;
        esac
      fi
      ;;
  esac

  case $cur in
    --base=*)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -P '--base=' -f -- "${cur#--base=}")
      ;;
    --format=*)
      mapfile -t COMPREPLY < <(compgen -P '--format=' -W 'text json sarif html' -- "${cur#--format=}")
      ;;
    --*)
      compopt -o nospace 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -W "$long_options" -- "$cur")
      # An option without a value is a whole word: a blank may follow it.
      if ((${#COMPREPLY[@]} == 1)) && [[ ${COMPREPLY[0]} != *= ]]; then
        COMPREPLY[0]+=' '
      fi
      ;;
    -*[lLeE]*)
      # A language right after -l or -e in the same word (-lc++, -rej).
      local head=${cur%%[lLeE]*}
      local rest=${cur#"$head"}
      head+=${rest:0:1}
      rest=${rest:1}
      if [[ $head =~ ^-[rRpPdDiIwWmMgGuUbBvVaA_+0-9]*[lLeE]$ ]]; then
        mapfile -t COMPREPLY < <(compgen -P "$head" -W "$languages" -- "$rest")
      fi
      ;;
    -*)
      mapfile -t COMPREPLY < <(compgen -W "$letter_options $long_options" -- "$cur")
      ;;
    *)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      ;;
  esac
  return 0
}
complete -F _krov krov
